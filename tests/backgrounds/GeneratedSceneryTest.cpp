// The level themes' generated background files carry scenery of every
// behaviour, and a world read from each of them (its layer textures of the
// sizes the generator draws them in) animates: the swings and spins turn,
// the pulses change size, the rider follows its bending strip, the spawner
// puffs, and every number stays finite.

#include "SceneryFixture.h"
#include "WorldAssetsLayout.h"
#include "WorldFileBytes.h"

#include "backgrounds/ThemeTextureSets.h"
#include "core/files/FileSystem.h"

#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Pairs a test on an object's stored fields with the name printed when no object of a theme passes
// it.
struct Behaviour
{
    const char* name;
    std::function<bool(const BackgroundObject&)> has;
};

// Segments alone don't bend a strip: a maximum, a swoop or a count must be set as well. The
// maximum and the swoop may have either sign, while the count must be positive.
bool Bending(const BackgroundObject& o)
{
    return o.mBendSegments > 0.0f && (o.mBendMax != 0.0f || o.mBendSwoop != 0.0f || o.mBendCount > 0.0f);
}

// The order is part of the contract, since the test below picks carriers by position: 0 swing, 1
// spin, 2 and 3 the pulses, 4 the strip with a rider, 6 the scroll, 7 the alpha pulse, 8 the
// frames. A new entry belongs at the end, or those indices must move with it.
const std::vector<Behaviour>& Behaviours()
{
    static const std::vector<Behaviour> list = {
        {"swing", [](const BackgroundObject& o) { return o.mRotSpeed != 0.0f && o.mRotMax > 0.0f; }},
        {"spin", [](const BackgroundObject& o) { return o.mRotSpeed != 0.0f && o.mRotMax <= 0.0f; }},
        {"x pulse", [](const BackgroundObject& o) { return o.mScaleXSpeed != 0.0f && o.mScaleXMax > 0.0f; }},
        {"y pulse", [](const BackgroundObject& o) { return o.mScaleYSpeed != 0.0f && o.mScaleYMax > 0.0f; }},
        {"bending strip with a rider",
         [](const BackgroundObject& o) {
             // Child places may be null, so a single filled one anywhere in the array makes a
             // rider.
             bool rider = false;
             for (const BackgroundObject* child : o.mChildren)
             {
                 rider = rider || child != nullptr;
             }
             // The sign of the pivot's y separates the two kinds of strip: zero or below counts
             // here, above zero counts as hanging, so no object passes both tests.
             return Bending(o) && o.mPivotOffset.y <= 0.0f && rider;
         }},
        {"hanging strip", [](const BackgroundObject& o) { return Bending(o) && o.mPivotOffset.y > 0.0f; }},
        {"v scroll", [](const BackgroundObject& o) { return o.mUVSpeed != 0.0f; }},
        {"alpha pulse", [](const BackgroundObject& o) { return o.mAlphaOff != 0.0f && o.mAlphaSpeed != 0.0f; }},
        {"frames", [](const BackgroundObject& o) { return o.mFrames > 0.0f && o.mFrameSpeed > 0.0f && o.mBlinkSpeed == 0.0f; }},
        {"blink", [](const BackgroundObject& o) { return o.mBlinkSpeed != 0.0f && o.mBlinkTexture > 0.0f; }},
        {"spawner",
         [](const BackgroundObject& o) {
             // An offset along one axis is enough, but without an interval the object doesn't
             // count as a spawner.
             return (o.mSpawnOffset[0] != 0.0f || o.mSpawnOffset[1] != 0.0f) && o.mSpawnInterval != 0.0f;
         }},
    };
    return list;
}

class GeneratedSceneryTest : public SceneryFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    // The theme's layer textures in the sizes the generator draws them.
    void GiveThemeTextures(int32_t theme)
    {
        const ThemeTextureSet* set = FindThemeTextureSet(theme);
        ASSERT_NE(set, nullptr);
        std::vector<std::pair<int32_t, int32_t>> sizes;
        // Sizes are pushed in layer order, so place i in the list belongs to layer i of the theme.
        for (int32_t i = 0; i < set->mLayerCount; ++i)
        {
            const WorldAssetsLayout::PictureSize size = WorldAssetsLayout::LayerSize(*set, i);
            sizes.push_back({size.width, size.height});
        }
        GiveTextures(sizes);
    }

    // A member rather than a local, so the scope lasts through the load and the frames that follow
    // it.
    ScopedShippedAssets mShipped;
};
} // namespace

// Finds a carrier for each behaviour, keeps a record of its starting state, plays 240 frames and
// compares. Textures are given before the world loads its background.
TEST_P(GeneratedSceneryTest, CarriesEveryBehaviourAndAnimatesIt)
{
    const int32_t theme = GetParam();
    GiveThemeTextures(theme);
    mWorld->LoadBackgroundData(theme);
    ASSERT_GT(mWorld->mObjectCount, 0);

    // Runs parallel to Behaviours(): place b holds the first object that passes test b, or null.
    // One object may carry several behaviours and so appear in more than one place.
    std::vector<BackgroundObject*> carriers(Behaviours().size(), nullptr);
    for (size_t b = 0; b < Behaviours().size(); ++b)
    {
        for (int32_t i = 0; i < mWorld->mObjectCount && carriers[b] == nullptr; ++i)
        {
            if (Behaviours()[b].has(*mWorld->mObjects[i]))
            {
                carriers[b] = mWorld->mObjects[i];
            }
        }
        // Doesn't stop the test, so one run reports every behaviour the theme lacks; the
        // assertions after it then stop before a null carrier is read.
        EXPECT_NE(carriers[b], nullptr) << "no " << Behaviours()[b].name << " in theme " << theme;
    }
    for (const BackgroundObject* carrier : carriers)
    {
        ASSERT_NE(carrier, nullptr);
    }
    const BackgroundObject* strip = carriers[4];
    const BackgroundObject* rider = nullptr;
    for (const BackgroundObject* child : strip->mChildren)
    {
        // Ends on the last child that isn't null. The predicate of entry 4 has already made sure
        // there is one.
        rider = child != nullptr ? child : rider;
    }
    ASSERT_NE(rider, nullptr);
    std::vector<BackgroundRecord> before;
    for (const BackgroundObject* carrier : carriers)
    {
        // Stored by value in the same order as the carriers, so before[i] keeps the starting state
        // of carriers[i] while the object itself goes on changing.
        before.push_back(carrier->Record());
    }
    const Vector4 riderBefore = rider->mBasePosition;
    // Taken before the first frame, so used slots beyond this number are ones the spawner filled.
    const int32_t placed = mWorld->mObjectCount;

    // Starting values far outside any sensible position, so the first frame replaces both.
    float riderLowest = 1.0e9f;
    float riderHighest = -1.0e9f;
    int32_t puffs = 0;
    for (int32_t frame = 0; frame < 240; ++frame)
    {
        Frame();
        riderLowest = std::min(riderLowest, rider->mBasePosition.x);
        riderHighest = std::max(riderHighest, rider->mBasePosition.x);
        int32_t used = 0;
        for (const BackgroundObject* object : mWorld->mObjects)
        {
            // A negative texture index marks a slot not in use; its position and corners aren't
            // checked.
            if (object->mTextureIndex >= 0)
            {
                ++used;
                ASSERT_TRUE(Finite(object->mPosition) && Finite(object->mCorners[0]) && Finite(object->mCorners[2]))
                    << "slot " << object->mSlot << " frame " << frame;
            }
        }
        // Keeps the peak, so puffs that have gone by the last frame still count. With 40 objects
        // placed and 43 slots used at the busiest frame, the result is 3.
        puffs = std::max(puffs, used - placed);
    }
    EXPECT_NE(carriers[0]->mRotation.z, before[0].mRotation.z) << "the swing turns";
    EXPECT_NE(carriers[1]->mRotation.z, before[1].mRotation.z) << "the spin turns";
    EXPECT_NE(carriers[2]->mSize.x, before[2].mSize.x) << "the x pulse changes size";
    EXPECT_NE(carriers[3]->mSize.y, before[3].mSize.y) << "the y pulse changes size";
    EXPECT_NE(carriers[6]->mUVOffset, before[6].mUVOffset) << "the texture scrolls";
    EXPECT_NE(carriers[7]->mAlphaValue, before[7].mAlphaValue) << "the alpha pulses";
    // Either part may be zero at the moment of the check, for instance just after a frame change,
    // so the sum is tested instead of one of them.
    EXPECT_NE(carriers[8]->mFrame + carriers[8]->mFrameTimer, 0.0f) << "the frames play";
    // Measured over the whole run, because a swaying rider may happen to be near its start when
    // the last frame ends.
    EXPECT_GT(riderHighest - riderLowest, 0.1f) << "the rider sways with its strip";
    EXPECT_NE(rider->mBasePosition.x, riderBefore.x);
    EXPECT_GT(puffs, 0) << "the spawner puffs";
}

// The end of Range is left out, so the themes are 0 to 11.
INSTANTIATE_TEST_SUITE_P(LevelThemes, GeneratedSceneryTest, ::testing::Range(0, 12));
