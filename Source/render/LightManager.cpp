/*
 * Keeps a fixed ring of point lights alive from frame to frame and sends those near a drawn object
 * to the shaders. AddLight fills a free slot, LightManager::Update ages the live ones, and Upload
 * chooses by the mActive and mOnScreen flags they set. A light with negative flicker is switched
 * off by its first update, so Upload has to run between AddLight and Update for it to be seen.
 */
#include "render/LightManager.h"

#include "core/geometry/Geometry2D.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "render/Camera.h"
#include "render/FrameSettings.h"
#include "render/GX.h"

#include <cmath>

namespace
{
constexpr uint32_t kRegisterLightDir = 21;
constexpr uint32_t kRegisterLightDir2 = 22;
constexpr uint32_t kRegisterAmbient = 3;
constexpr uint32_t kRegisterLightColor = 4;
constexpr uint32_t kRegisterLightColor2 = 5;
constexpr uint32_t kRegisterNumLights = 30;
// Fourteen lights fill registers 215 to 228 here and 230 to 243 for the colours, so raising
// kMaxUploadedLights past 15 would make the two arrays overlap.
constexpr uint32_t kRegisterLightPos = 215;
constexpr uint32_t kRegisterLightColorArray = 230;

// The shaders fade a light over 1 / (outer - inner) per unit beyond its
// inner radius. Equal (or crossed) radii make that a hard edge instead of an
// infinity, which would turn the light's pixels into NaN.
constexpr float kMinFalloffWidth = 0.001f;

Vector4 NormalisedDirection(float x, float y, float z)
{
    Vector4 direction = Vector3Normalize(VectorSet(x, y, z, 0.0f));
    direction.w = 0.0f;
    return direction;
}

} // namespace

void PointLight::Update(float dt)
{
    if (mFlicker > 0.0f)
    {
        // Starts from the base radius each time so the jitter does not add up: base 20 with
        // flicker 3 gives 17 to 23.
        mOuterRadius = mBaseOuterRadius + RandomRange(-mFlicker, mFlicker);
    }
    else if (mFlicker < 0.0f)
    {
        // Drawn in the frame it was added in; gone afterwards.
        mActive = 0;
        return;
    }

    if (mPulseMode == kGrowing)
    {
        // Growing is four times as fast as fading: with speed 10 and dt 0.1 the radius gains 2 per
        // update and later loses 0.5. A target already reached skips the growth, and shrinking
        // starts at the next update.
        if (mGrowTarget > mOuterRadius)
        {
            mOuterRadius += mSpeed * dt * 2.0f;
            mInnerRadius = mOuterRadius * 0.5f;
        }
        if (mOuterRadius >= mGrowTarget)
        {
            mPulseMode = kFading;
        }
    }
    else if (mPulseMode == kFading)
    {
        const float shrink = mSpeed * dt * 0.5f;
        mOuterRadius -= shrink;
        mInnerRadius -= shrink;
        // The bases follow because a flickering light restarts from its base at the next update
        // and would otherwise jump back to its old size.
        mBaseOuterRadius = mOuterRadius;
        mBaseInnerRadius = mInnerRadius;
        if (mOuterRadius <= 0.0f)
        {
            mActive = 0;
        }
    }

    // Lights outside the first player's view are not sent to anything. With
    // no first player (nothing to look through) the flag stays as it is.
    if (const Camera* view = gFrameSettings.mViewCamera)
    {
        mOnScreen = CircleOverlapsRect(mPosition, mOuterRadius, view->mViewRect) ? 1 : 0;
    }
}

LightManager::LightManager()
    : mMainLightDir(NormalisedDirection(-1.0f, -0.5f, 0.3f)),
      mMainLightDir2(NormalisedDirection(1.0f, 0.2f, 0.2f))
{
}

LightManager::~LightManager()
{
    ForgetInFrameSettings(this);
}

PointLight* LightManager::FindFreeSlot()
{
    // mRingIndex is a public field, so a value outside the ring is brought back before it indexes
    // the array.
    if (mRingIndex < 0 || mRingIndex >= kPointLightCount)
    {
        mRingIndex = 0;
    }
    // After 50 steps the index is back at its starting slot, which is looked at a second time
    // before giving up; a full ring thus leaves mRingIndex where it was.
    for (int32_t tries = 0; tries <= kPointLightCount; ++tries)
    {
        PointLight& light = mPointLights[mRingIndex];
        if (light.mActive <= 0)
        {
            return &light;
        }
        if (tries == kPointLightCount)
        {
            break;
        }
        mRingIndex = mRingIndex + 1 < kPointLightCount ? mRingIndex + 1 : 0;
    }
    return nullptr;
}

PointLight* LightManager::AddLight(const Vector4& position, const Vector4& colour, float innerRadius,
                                   float outerRadius, int32_t pulseMode, float speed, float flicker,
                                   float growTarget)
{
    PointLight* light = FindFreeSlot();
    if (light == nullptr)
    {
        return nullptr;
    }
    light->mActive = 1;
    light->mPosition = position;
    light->mPosition.z = -1.0f;
    light->mColor = colour;
    light->mInnerRadius = innerRadius;
    light->mOuterRadius = outerRadius;
    light->mBaseInnerRadius = innerRadius;
    light->mBaseOuterRadius = outerRadius;
    light->mPulseMode = pulseMode;
    light->mSpeed = speed;
    light->mFlicker = flicker;
    light->mGrowTarget = growTarget;
    if (flicker < 0.0f)
    {
        // The jitter is applied here because Update only switches such a light off. Flicker -3 on
        // base 20 gives 17 to 23.
        light->mOuterRadius = light->mBaseOuterRadius + RandomRange(flicker, -flicker);
    }
    // Lets the light be uploaded before its first update has tested it against the view.
    light->mOnScreen = 1;
    return light;
}

void LightManager::RemoveLight(PointLight* light)
{
    // Compares addresses only, so a null or foreign pointer is never dereferenced.
    for (PointLight& own : mPointLights)
    {
        if (&own == light)
        {
            own.mActive = 0;
            return;
        }
    }
}

void LightManager::Update(float dt)
{
    for (PointLight& light : mPointLights)
    {
        if (light.mActive > 0)
        {
            light.Update(dt);
        }
    }
}

void LightManager::Upload(const Matrix4x4& world, int32_t send, float x, float y, float range)
{
    if (send == 0)
    {
        gGX.SetPixelShaderConstant(kRegisterNumLights, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }

    // The object's own space without its translation: light positions are
    // made relative to (x, y) first.
    Vector4 determinant;
    Matrix4x4 local = MatrixInverse(&determinant, world);
    local.m[3][0] = 0.0f;
    local.m[3][1] = 0.0f;
    local.m[3][2] = 0.0f;
    local.m[3][3] = 1.0f;

    gGX.SetVertexShaderConstant(kRegisterLightDir, Vector3TransformCoord(mMainLightDir, local));
    gGX.SetVertexShaderConstant(kRegisterLightDir2, Vector3TransformCoord(mMainLightDir2, local));
    gGX.SetPixelShaderConstant(kRegisterAmbient, mAmbientColor + gAmbientBoost);
    gGX.SetPixelShaderConstant(kRegisterLightColor, mMainLightColor + gLightColorBoost);
    gGX.SetPixelShaderConstant(kRegisterLightColor2, mMainLightColor2);

    const Vector4 zero = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < static_cast<uint32_t>(kMaxUploadedLights); ++i)
    {
        gGX.SetPixelShaderConstant(kRegisterLightPos + i, zero);
        gGX.SetPixelShaderConstant(kRegisterLightColorArray + i, zero);
    }

    uint32_t count = 0;
    for (const PointLight& light : mPointLights)
    {
        // Slots are taken in order, not by distance, so a near light in a late slot can lose out
        // to farther ones.
        if (count >= static_cast<uint32_t>(kMaxUploadedLights))
        {
            break;
        }
        if (light.mActive <= 0 || light.mOnScreen == 0)
        {
            continue;
        }
        const double dx = static_cast<double>(light.mPosition.x) - x;
        const double dy = static_cast<double>(light.mPosition.y) - y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // With outer radius 20 and range 5, a light 24 units away is sent and one at 25 is not.
        // The negated test also drops a NaN distance.
        if (!(distance < static_cast<double>(light.mOuterRadius + range)))
        {
            continue;
        }
        const Vector4 relative =
            VectorSet(light.mPosition.x - x, light.mPosition.y - y, light.mPosition.z, light.mPosition.w);
        Vector4 position = Vector3TransformCoord(relative, local);
        position.w = light.mInnerRadius;
        const float width = light.mOuterRadius - light.mInnerRadius;
        Vector4 colour = light.mColor;
        // The falloff replaces the colour's alpha: radii 10 and 20 give 0.1, equal radii give
        // 1000.
        colour.w = 1.0f / (width > kMinFalloffWidth ? width : kMinFalloffWidth);
        gGX.SetPixelShaderConstant(kRegisterLightPos + count, position);
        gGX.SetPixelShaderConstant(kRegisterLightColorArray + count, colour);
        ++count;
    }
    gGX.SetPixelShaderConstant(kRegisterNumLights, VectorSet(static_cast<float>(count), 0.0f, 0.0f, 0.0f));
}
