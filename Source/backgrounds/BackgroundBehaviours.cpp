// The behaviour steps of a scenery object, each run once per update in the
// order Update gives: spawning, blinking, the alpha pulse, the texture
// scroll, texture stepping, frame play, the two size pulses with the grow-in,
// and the swing or spin. Speeds are per 1/60 s through FrameScale, timers
// count seconds of dt; a drifting copy's velocity is added per update.

#include "backgrounds/BackgroundObject.h"

#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "backgrounds/BackgroundPageState.h"
#include "world/UIState.h"
#include "render/Texture.h"

#include <cmath>

namespace
{
// The puffs a spawner lets go: they rise, drift aside, turn and grow in.
constexpr float kPuffFrames = 4.0f;
constexpr float kPuffStart[2] = {0.0f, 0.25f};
constexpr float kPuffAcceleration[2] = {-0.025f, 0.04f};
constexpr float kPuffSize = 0.3f;
constexpr float kPuffRotSpeed = 0.015f;
constexpr float kPuffRotMax = 0.4f;
constexpr float kPuffGrowOn = 0.01f;
constexpr float kPuffGrowSpeed = 0.001f;

// The drift box: the level's 256 x 128, widened by half the depth (and 0.6
// of that in y), as a deeper object shows more of the world around it.
constexpr float kDriftBoxWidth = 256.0f;
constexpr float kDriftBoxHeight = 128.0f;

// One step of a to-and-fro between centre - max and centre + max: the value
// moves by step in its direction and turns once it has passed an end.
void StepToAndFro(float& current, float& direction, float centre, float max, float step)
{
    if (direction > 0.0f)
    {
        current += step;
        if (current - centre > max)
        {
            direction = -1.0f;
        }
    }
    else
    {
        current -= step;
        if (centre - current > max)
        {
            direction = 1.0f;
        }
    }
}

// The to-and-fro value eased so it slows towards both ends.
float EaseToAndFro(float current, float centre, float max)
{
    if (current > centre)
    {
        const float k = 1.0f - (current - centre) / max;
        return centre + max * (1.0f - k * k);
    }
    const float k = 1.0f - (centre - current) / max;
    return centre - max * (1.0f - k * k);
}

bool SameSize(const Texture* a, const Texture* b)
{
    return a != nullptr && b != nullptr && a->mWidth == b->mWidth && a->mHeight == b->mHeight;
}
} // namespace

void BackgroundObject::UpdateSpawner(float dt)
{
    if (EditorOpen() || (mSpawnOffset[0] == 0.0f && mSpawnOffset[1] == 0.0f) || mSpawnInterval == 0.0f)
    {
        return;
    }
    mSpawnTimer += dt;
    if (mSpawnTimer <= mSpawnInterval)
    {
        return;
    }
    // With no free record there is no puff this time; the timer restarts all the same.
    mSpawnTimer = 0.0f;
    World* world = gCurrentWorld;
    BackgroundObject* puff = world != nullptr ? world->AllocBackgroundObject() : nullptr;
    if (puff == nullptr)
    {
        return;
    }
    puff->Init(static_cast<int32_t>(mSpawnTexture), mBasePosition.x + mSpawnOffset[0],
               mBasePosition.y + mSpawnOffset[1], mBasePosition.z + 1.0f, mBasePosition.w);
    puff->mFrames = kPuffFrames;
    for (int32_t k = 0; k < 2; ++k)
    {
        puff->mDriftStart[k] = kPuffStart[k];
        puff->mDriftAcceleration[k] = kPuffAcceleration[k];
        puff->mDriftVelocity[k] = kPuffStart[k];
    }
    puff->mSize.x = kPuffSize;
    puff->mSize.y = kPuffSize;
    puff->mRotSpeed = kPuffRotSpeed;
    puff->mRotMax = kPuffRotMax;
    puff->mGrowOn = kPuffGrowOn;
    puff->mGrowSpeed = kPuffGrowSpeed;
    puff->Update(0.0f);
    world->SortBackgroundObjects();
}

void BackgroundObject::UpdateBlink(float dt)
{
    if (mBlinkSpeed == 0.0f)
    {
        return;
    }
    if (EditorOpen())
    {
        // Shown still and large enough to find, with its own texture unless selected.
        mBlinkProgress = 0.0f;
        const bool selected = gBackgroundPageState != nullptr && gBackgroundPageState->mSelectedObject == this;
        if (mTexInd == mBlinkTexture && mTexInd > 0.0f && !selected)
        {
            mTexInd = mSavedTexture;
        }
        mSize.x = mSize.y = 0.5f;
        mBlinkTimer = 1.0f;
        return;
    }
    if (mBlinkTimer > 0.0f)
    {
        mBlinkTimer = std::fmax(mBlinkTimer - dt, 0.0f);
    }
    else if (Random01() > 0.98f)
    {
        mBlinkTimer = 2.0f;
        // Fewer than one frame leaves nothing to choose from.
        const int32_t frames = static_cast<int32_t>(mFrames);
        mBlinkFrame = frames >= 1 ? GameRand() % frames : 0;
    }
    if (mBlinkTimer <= 0.0f)
    {
        return;
    }
    if (mTexInd == mBlinkTexture)
    {
        mSize.x = mSize.y = 0.1f;
        return;
    }
    mBlinkProgress += FrameScale() * mBlinkSpeed;
    mSize.x = mSize.y = mBlinkProgress * 0.1f;
    if (mBlinkProgress > 1.0f)
    {
        mSavedTexture = mTexInd;
        mTexInd = mBlinkTexture;
        mBlinkProgress = 0.0f;
    }
}

void BackgroundObject::UpdateAlphaPulse()
{
    if (mAlphaOff == 0.0f)
    {
        return;
    }
    if (mAlphaSpeed == 0.0f)
    {
        mAlphaValue = mLightness;
        return;
    }
    // The sign of the lightness is the pulse's direction, kept in the record.
    if (mLightness == 0.0f)
    {
        mLightness = 1.0f;
    }
    mAlphaValue -= FrameScale() * mLightness * mAlphaSpeed;
    if (mAlphaValue < -mAlphaOff || mAlphaValue >= 0.0f)
    {
        mLightness = -mLightness;
    }
}

void BackgroundObject::UpdateScroll()
{
    if (mUVDirection == 0.0f)
    {
        mUVDirection = 1.0f;
    }
    if (mUVSpeed != 0.0f)
    {
        mUVOffset += FrameScale() * mUVDirection * mUVSpeed;
        if (mUVOffset > 1.0f)
        {
            mUVOffset = 0.0f;
        }
    }
    if (mUVMax != 0.0f)
    {
        if (mUVDirection == 1.0f && mUVOffset > mUVMax)
        {
            mUVDirection = -1.0f;
        }
        else if (mUVDirection == -1.0f && mUVOffset < -mUVMax)
        {
            mUVDirection = 1.0f;
        }
    }
}

void BackgroundObject::SyncTexture()
{
    const int32_t wanted = static_cast<int32_t>(mTexInd);
    if (wanted == mTextureIndex)
    {
        return;
    }
    if (mBlinkSpeed != 0.0f)
    {
        // A blink shows its own texture whatever its size; a negative index
        // would free the record, so it is not taken.
        if (wanted >= 0)
        {
            mTextureIndex = wanted;
        }
        mTexInd = static_cast<float>(mTextureIndex);
        return;
    }
    const World* world = gCurrentWorld;
    const int32_t count = world != nullptr ? world->mTextureCount : 0;
    if (count <= 0)
    {
        // Nothing to step through in a world without textures.
        return;
    }
    // Step to the nearest texture of the same size in the wanted direction,
    // wrapping at either end; coming back to the current one keeps it.
    const Texture* current = world->LayerTexture(mTextureIndex);
    const int32_t step = wanted > mTextureIndex ? 1 : -1;
    int32_t index = wanted;
    if (index > count - 1)
    {
        index = 0;
    }
    else if (index < 0)
    {
        index = count - 1;
    }
    for (int32_t tried = 0; tried < count; ++tried)
    {
        if (index == mTextureIndex)
        {
            break;
        }
        if (SameSize(world->LayerTexture(index), current))
        {
            mTextureIndex = index;
            break;
        }
        index = (index + step + count) % count;
    }
    mTexInd = static_cast<float>(mTextureIndex);
}

void BackgroundObject::UpdateFrames()
{
    if (EditorOpen())
    {
        if (mFrames > 0.0001f)
        {
            mFrame = 0.0f;
        }
        if (mBlinkSpeed != 0.0f)
        {
            mBlinkProgress = 0.9f;
        }
        return;
    }
    if (mBlinkTexture != 0.0f && mBlinkTexture != mTexInd)
    {
        // Popping in: the frame the blink chose, until the texture swaps.
        mFrame = static_cast<float>(mBlinkFrame);
        return;
    }
    if (mFrames <= 0.0001f)
    {
        return;
    }
    mFrameTimer += FrameScale() * mFrameSpeed;
    if (mFrameTimer > 1.0f)
    {
        mFrameTimer -= 1.0f;
        mFrame += 1.0f;
        if (mFrame > mFrames - 0.5f)
        {
            mFrame = 0.0f;
            if (mBlinkTexture != 0.0f)
            {
                // The blink's frames have played once: back to hiding.
                mTexInd = mSavedTexture;
                mBlinkTimer = 0.0f;
            }
        }
    }
}

void BackgroundObject::UpdateScale(int32_t axis)
{
    const bool y = axis == 1;
    const float speed = y ? mScaleYSpeed : mScaleXSpeed;
    const float max = y ? mScaleYMax : mScaleXMax;
    float& rest = y ? mScaleYRest : mScaleXRest;
    float& direction = y ? mScaleYDirection : mScaleXDirection;
    float& size = y ? mSize.y : mSize.x;
    mPivotOffset.w = 0.0f;
    if (std::fabs(speed) > 0.0001f && !AnimationSuspended() && max > 0.0f)
    {
        StepToAndFro(mScaleCurrent[axis], direction, rest, max, FrameScale() * std::fabs(speed));
        const float value = EaseToAndFro(mScaleCurrent[axis], rest, max);
        // A rest size of 0 has no ratio to scale by: children and the pivot keep theirs.
        const float ratio = rest != 0.0f ? value / rest : 1.0f;
        if (y)
        {
            // The pivot's height scales with the size before this step, so it stays in place.
            mPivotOffset.w = rest != 0.0f ? size / rest : 0.0f;
        }
        size = value;
        mScaleRatio[axis] = ratio;
    }
    else
    {
        rest = size;
        mScaleCurrent[axis] = size;
        mScaleRatio[axis] = 1.0f;
    }
    if (mGrowOn != 0.0f)
    {
        // The front end's backdrop pulse starts every grow-in again.
        if (gUIState != nullptr && gUIState->mBackdropPulse > 0.95f)
        {
            mGrowTarget = 0.1f;
            mGrowSize = 0.0f;
        }
        if (mGrowTarget == 0.0f)
        {
            mGrowTarget = mSize.x;
        }
        mGrowSize = std::fmin(mGrowSize + FrameScale() * mGrowSpeed, mGrowTarget);
        mSize.x = mSize.y = mGrowSize;
    }
}

void BackgroundObject::UpdateRotation()
{
    if (std::fabs(mRotSpeed) <= 0.0001f || AnimationSuspended())
    {
        mRotCurrent = mRotation.z;
        return;
    }
    if (mRotMax > 0.0f)
    {
        StepToAndFro(mRotCurrent, mRotDirection, mRotCentre, mRotMax, FrameScale() * std::fabs(mRotSpeed));
        AddRotation(EaseToAndFro(mRotCurrent, mRotCentre, mRotMax) - mRotation.z);
        return;
    }
    AddRotation(-FrameScale() * mRotSpeed);
    mRotCentre = mRotation.z;
    mRotCurrent = mRotation.z;
}

int32_t BackgroundObject::UpdateDrift(float dt)
{
    if (EditorOpen() || (mDriftStart[0] == 0.0f && mDriftStart[1] == 0.0f))
    {
        return 1;
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        mDriftVelocity[k] += mDriftAcceleration[k] * dt;
    }
    mBasePosition.x += mDriftVelocity[0];
    mBasePosition.y += mDriftVelocity[1];
    const float zh = mBasePosition.z * 0.5f;
    const bool gone = mBasePosition.x + mWidth * 0.5f < -zh || mBasePosition.x - mWidth * 0.5f > kDriftBoxWidth + zh ||
                      mBasePosition.y + mHeight * 0.5f < -0.6f * zh ||
                      mBasePosition.y - mHeight * 0.5f > kDriftBoxHeight + 0.6f * zh;
    if (!gone)
    {
        return 1;
    }
    // A freed record keeps no links, so whoever takes it next starts alone.
    Detach();
    mTextureIndex = -1;
    return 0;
}
