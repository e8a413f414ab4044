// The generated particle looks: every behaviour the game starts ends in
// bounded time (pickups stay until collected), and names a cell of the
// 1024-wide atlases that holds a picture, below the strip kept clear.

#include "effects/ParticleManager.h"

#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace
{
// The ids the game passes.
const std::set<int> kPoolIdsInUse = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                     24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 43,
                                     44, 45, 55, 56, 57, 58, 61, 63, 64, 65, 66, 67, 68, 69, 70, 71, 74, 75, 83};
// Looked up for ids of 100 and up, the pool set for those below. The test skips an id that is in
// neither, so a newly used behaviour goes unchecked until it is added.
const std::set<int> kEmitterIdsInUse = {
    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 114, 115, 116, 117, 119, 120, 121, 124,
    125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 142, 143, 144, 145, 146,
    147, 148, 149, 158, 159, 160, 161, 162, 163, 170, 171, 172, 173, 174, 175, 176, 181, 182, 183, 184, 185,
    186, 187, 188};
// Pickups stay until a character collects them.
bool IsPickup(int id)
{
    // Both ranges are inclusive and lie within the emitter set; pool ids never get here.
    return (id >= 132 && id <= 138) || (id >= 181 && id <= 185);
}
} // namespace

TEST(ParticleAssets, EveryBehaviourInUseEndsAndShowsAPicture)
{
    ScopedShippedAssets shipped;
    ParticleManager particles;
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/FX/";
    const LoadedPicture atlas(folder + "particles.png");
    ASSERT_NE(atlas.surface, nullptr);

    for (int id = 0; id < ParticleManager::kBehaviorCount; ++id)
    {
        // The id alone picks both the set to look in and the rule for ending: a lifetime bound for
        // the pool, the mere presence of an end for emitters.
        const bool pool = id < 100;
        if (!(pool ? kPoolIdsInUse.count(id) : kEmitterIdsInUse.count(id)))
        {
            continue;
        }
        SCOPED_TRACE("behaviour " + std::to_string(id));
        const ParticleBehavior& b = particles.mBehaviors[id];
        // With more than one frame the shared field is a speed; otherwise it can be the index of a
        // still frame, as used for the first cell below.
        const bool animated = b.mTextureCount > 1.0f && b.mTextureSpeedorFrame > 0.0f;
        // The random part is set against the fade here and against the shrink below, so each
        // counts only if it still holds with that part at its full size.
        const bool fades = b.mColorChange.w - b.mColorChangeRandom > 0.0f;
        const bool shrinks = b.mScale + b.mScaleRandom < 0.0f;
        if (pool)
        {
            // The lifetime rule gives less than 9999 (living until reused).
            const float lifetime = animated ? b.mTextureCount / b.mTextureSpeedorFrame * 8.0f
                                            : (fades ? 0.2f / (b.mColorChange.w - b.mColorChangeRandom)
                                                     : (shrinks ? -10.0f / (b.mScale + b.mScaleRandom) : 9999.0f));
            // Frames take precedence over fade, and fade over shrink. 16 frames at speed 1 give
            // 128 and pass; a fade of 0.002 gives 100, one of 0.001 gives about 200, the limit.
            // With none of the three the 9999 fails.
            EXPECT_LT(lifetime, 200.0f);
        }
        else if (IsPickup(id))
        {
            EXPECT_FALSE(fades || shrinks || animated) << "a pickup waits to be collected";
        }
        else
        {
            EXPECT_TRUE(animated || fades || shrinks) << "an emitter dies by its fade, shrink or frames";
        }

        // Its cells: whole 1/1024 units inside the atlas, below the clear strip.
        const int width = static_cast<int>(b.mTextureWidth);
        const int top = static_cast<int>(b.mTextureY);
        ASSERT_GT(width, 0);
        ASSERT_GE(top, 128);
        // An animation shows its whole count, a random pick can land on any of its frames, and a
        // still shows one.
        const int frames = animated ? static_cast<int>(b.mTextureCount)
                                    : (b.mRandomFrame > 0.0f ? static_cast<int>(b.mRandomFrame) : 1);
        // A still at index 3 with width 128 covers x 384 to 512.
        const int first = animated || b.mRandomFrame > 0.0f ? 0 : static_cast<int>(b.mTextureSpeedorFrame);
        for (int frame = first; frame < first + frames; ++frame)
        {
            const int x = frame * width;
            // Frames run along one row and never wrap: eight of width 128 just fit, a ninth would
            // end at 1152.
            ASSERT_LE(x + width, 1024);
            ASSERT_LE(top + width, 1024);
            EXPECT_TRUE(atlas.CellHoldsAPicture(x, top, width)) << "frame " << frame;
        }
    }
}

TEST(ParticleAssets, TheAtlasesAre1024WideWithTheTopStripClear)
{
    ScopedShippedAssets shipped;
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/FX/";
    for (const char* name : {"particles.png", "particles_special.png", "particles_refract.png"})
    {
        SCOPED_TRACE(name);
        const LoadedPicture atlas(folder + name);
        ASSERT_NE(atlas.surface, nullptr);
        EXPECT_EQ(atlas.surface->w, 1024);
        EXPECT_EQ(atlas.surface->h, 1024);
        // The leftmost and rightmost cells of the strip also show that the helper can answer no,
        // which the other test's yes relies on.
        EXPECT_FALSE(atlas.CellHoldsAPicture(0, 0, 128) || atlas.CellHoldsAPicture(896, 0, 128));
        int clear = 0;
        for (int y = 0; y < 128; ++y)
        {
            for (int x = 0; x < 1024; ++x)
            {
                clear += atlas.Alpha(x, y) == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(clear, 1024 * 128);
    }
    const LoadedPicture spark(folder + "toon_spark.png");
    ASSERT_NE(spark.surface, nullptr);
    // This picture is no atlas: the whole width is taken as one cell.
    EXPECT_TRUE(spark.CellHoldsAPicture(0, 0, spark.surface->w));
}
