#include "render/LightManager.h"

LightManager::LightManager() = default;

void LightManager::RemoveLight(PointLight* light)
{
    for (PointLight& own : mPointLights)
    {
        if (&own == light)
        {
            own.mActive = 0;
            return;
        }
    }
}
