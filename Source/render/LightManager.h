#pragma once

#include <cstdint>

// One short-lived dynamic light.
class PointLight
{
public:
    int32_t mActive = 0; // live while above 0
};

// The lighting of one scene. So far it holds the ring of point lights that
// level objects give back when they leave.
class LightManager
{
public:
    static constexpr int32_t kPointLightCount = 50;

    LightManager();
    // Makes the light inactive; nothing when it is not one of ours.
    void RemoveLight(PointLight* light);

    PointLight mPointLights[kPointLightCount];
};
