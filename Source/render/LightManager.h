#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <cstdint>

// One short-lived dynamic light (explosions, power-ups, devices, portals,
// character effects): a disc on the play plane that can flicker, grow and fade.
class PointLight
{
public:
    static constexpr int32_t kSteady = 0;
    static constexpr int32_t kGrowing = 1;
    static constexpr int32_t kFading = 2;

    // Flicker, pulse and the test against the first player's view, for an
    // active light.
    void Update(float dt);

    int32_t mActive = 0;   // live while above 0
    int32_t mOnScreen = 0; // 1 when the disc overlaps the first player's view
    Vector4 mPosition = VectorSet(0.0f, 0.0f, -10.0f, 1.0f);
    Vector4 mColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    float mInnerRadius = 10.0f;
    float mOuterRadius = 20.0f;
    float mBaseInnerRadius = 10.0f;
    float mBaseOuterRadius = 20.0f;
    int32_t mPulseMode = kSteady;
    float mGrowTarget = 0.0f; // the outer radius at which growing turns into fading
    // Above 0 the outer radius jitters around its base by up to this much
    // every update; below 0 the light lasts a single frame.
    float mFlicker = 0.0f;
    float mSpeed = 1.0f; // rate of growing and fading
};

// The lighting of one scene: two directional lights, the ambient colour, the
// level file's fog colour and vertical-lighting vector, and a ring of point
// lights. Once per drawn object it sends the lights, in the object's own
// space, to the shaders.
class LightManager
{
public:
    static constexpr int32_t kPointLightCount = 50;
    // Point lights one object can receive (the shaders' light arrays).
    static constexpr int32_t kMaxUploadedLights = 14;

    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = default;
    LightManager& operator=(const LightManager&) = default;

    // Takes a free point light (null when all are live). z of the position
    // becomes -1 so the light sits just in front of the play plane.
    PointLight* AddLight(const Vector4& position, const Vector4& colour, float innerRadius, float outerRadius,
                         int32_t pulseMode, float speed, float flicker, float growTarget);
    // Makes the light inactive; nothing when it is not one of ours.
    void RemoveLight(PointLight* light);
    // Advances every active point light, in slot order.
    void Update(float dt);
    // Sends the lights for one object: the directional lights and ambient,
    // then the point lights near (x, y) within range of their outer radius,
    // at most 14, in slot order. With send 0 only a light count of 0 goes out.
    void Upload(const Matrix4x4& world, int32_t send, float x, float y, float range);
    // The next inactive light from the ring index on, or null after a whole
    // turn; the ring index is left at the light returned.
    PointLight* FindFreeSlot();

    Vector4 mMainLightDir;
    Vector4 mMainLightDir2;
    Vector4 mMainLightColor = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    Vector4 mMainLightColor2 = VectorSet(0.4f, 0.4f, 0.4f, 1.0f);
    Vector4 mAmbientColor = VectorSet(0.3f, 0.3f, 0.3f, 1.0f);
    Vector4 mFogColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);          // kept for the level file
    Vector4 mVerticalLighting = VectorSet(0.0f, 0.0f, 32.0f, 0.0f); // sent by the default states
    PointLight mPointLights[kPointLightCount];
    int32_t mRingIndex = 0;
};
