#pragma once

#include "backgrounds/BackgroundObject.h"

#include <cstdint>

// The behaviours a scenery object can carry, each with the tuning the
// generated theme files give it; the scenery's bench and its tests build
// their worlds of every behaviour from the same list.
namespace SceneryShowcase
{
enum Kind : int32_t
{
    kSwing,
    kSpin,
    kPulseX,
    kPulseY,        // its pivot at the bottom edge, which stays put
    kBendingStrip,  // grows up from its bottom edge; a child rides it
    kHangingStrip,  // its pivot at the top edge: it hangs down from there
    kScrollV,
    kAlphaPulse,
    kFrames,
    kBlink,   // shows otherTexture while it blinks
    kSpawner, // lets go puffs of otherTexture
    kKindCount
};

// Gives the object one behaviour. The pivot offsets are taken from the
// object's frame size and size, so they are set after those.
inline void Give(BackgroundObject& object, int32_t kind, int32_t otherTexture)
{
    const float halfHeight = object.mFrameHeight * object.mSize.y * 0.5f;
    switch (kind)
    {
    case kSwing:
        object.mRotSpeed = 0.01f;
        object.mRotMax = 0.3f;
        break;
    case kSpin:
        object.mRotSpeed = 0.01f;
        object.mRotMax = 0.0f;
        break;
    case kPulseX:
        object.mScaleXSpeed = 0.002f;
        object.mScaleXMax = 0.1f;
        break;
    case kPulseY:
        object.mScaleYSpeed = 0.002f;
        object.mScaleYMax = 0.1f;
        object.mPivotOffset.y = -halfHeight;
        break;
    case kBendingStrip:
    case kHangingStrip:
        object.mBendSegments = 8.0f;
        object.mBendCount = 1.0f;
        object.mBendToFroSpeed = 0.01f;
        object.mBendMax = 0.3f;
        object.mBendToFroMin = 0.5f;
        object.mBendSway = 1.5f;
        object.mBendSwoop = 0.2f;
        object.mPivotOffset.y = kind == kHangingStrip ? halfHeight : 0.0f;
        break;
    case kScrollV:
        object.mUVSpeed = 0.002f;
        object.mUVMax = 0.0f;
        break;
    case kAlphaPulse:
        object.mLightness = 1.0f;
        object.mAlphaOff = 0.5f;
        object.mAlphaSpeed = 0.01f;
        break;
    case kFrames:
        object.mFrames = 4.0f;
        object.mFrameSpeed = 0.1f;
        break;
    case kBlink:
        object.mBlinkSpeed = 0.05f;
        object.mBlinkTexture = static_cast<float>(otherTexture);
        object.mFrames = 4.0f;
        object.mFrameSpeed = 0.1f;
        break;
    case kSpawner:
        object.mSpawnOffset[0] = 0.0f;
        object.mSpawnOffset[1] = 4.0f;
        object.mSpawnInterval = 1.5f;
        object.mSpawnTexture = static_cast<float>(otherTexture);
        break;
    default:
        break;
    }
}
} // namespace SceneryShowcase

#include "backgrounds/World.h"

namespace SceneryShowcase
{
// Fills the current world with count objects placed as the editor's
// background page places them, every kind in turn across the world's
// textures, every bending strip with a rider linked on it. Leaves room for
// puffs when count is below 200.
inline void FillCurrentWorld(int32_t count)
{
    World& world = *gCurrentWorld;
    const int32_t textures = world.mTextureCount > 1 ? world.mTextureCount : 2;
    BackgroundObject* strip = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundObject* object = world.AllocBackgroundObject();
        if (object == nullptr)
        {
            return;
        }
        const int32_t texture = i % textures;
        float x = 8.0f + static_cast<float>(i % 20) * 12.0f;
        float y = 10.0f + static_cast<float>(i / 20) * 11.0f;
        if (strip != nullptr)
        {
            // A quarter of the strip's height above its centre.
            x = strip->mPosition.x;
            y = strip->mPosition.y + strip->mHeight * 0.25f;
        }
        object->Init(texture, x, y, 20.0f + static_cast<float>(i) * 0.5f, 1.0f);
        object->mSize.x = object->mSize.y = 0.25f;
        if (strip != nullptr)
        {
            world.LinkBackgroundObject(object, strip);
            strip = nullptr;
        }
        else
        {
            const int32_t kind = i % kKindCount;
            Give(*object, kind, (texture + 1) % textures == 0 ? 1 : (texture + 1) % textures);
            strip = kind == kBendingStrip || kind == kHangingStrip ? object : nullptr;
        }
        object->Update(0.0f);
        world.SortBackgroundObjects();
    }
}
} // namespace SceneryShowcase
