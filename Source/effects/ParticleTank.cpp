#include "effects/ParticleTank.h"

#include "render/ResourceManager.h"

ParticleTank::ParticleTank(int32_t type, const std::string& textureName) : mType(type)
{
    if (gResourceManager != nullptr)
    {
        mTexture = gResourceManager->LoadTexture(textureName, true, 0);
    }
}
