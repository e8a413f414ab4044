// The generated liquid-forces and path levels played whole. In the pools a
// wooden crate floats upright at the water's surface, never warmed by it,
// while a stone block sinks to the floor, the earth block standing in the
// acid is eaten, and the wooden plank dropped into the lava warms in it
// until it catches fire and burns. On the path level the platform rides a
// full lap round the path while the lever's channel is on and hangs from a
// fixed pin once the hero throws the lever off with the use key; its
// sparkles show on screen, dimmer once the channel is off.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// Window pixels over the path's box (a unit around it) that show the green
// of the path's channel, against the same box 12 units further right, where
// the level has nothing but its clear colour.
struct SparkleCount
{
    int32_t samples = 0;
    int32_t inside = 0;
    int32_t outside = 0;
    float green = 0.0f;
};

bool Greenish(uint32_t rgba)
{
    const int r = static_cast<int>(rgba & 0xFFu);
    const int g = static_cast<int>((rgba >> 8) & 0xFFu);
    const int b = static_cast<int>((rgba >> 16) & 0xFFu);
    return g > r + 40 && g > b + 40;
}

// The outline points of the wooden shapes in the lava pool, whatever UIDs
// burning bites gave them: how many there are, how many burn, and whether a
// shape holding them lies in the lava.
struct WoodInLava
{
    int32_t points = 0;
    int32_t burning = 0;
    bool wet = false;
};

WoodInLava LookAtWoodInLava()
{
    const float left = kFloatPoolLeft[2];
    const float right = kFloatPoolRight[2];
    WoodInLava wood;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->mMaterialType != kMaterialWood || mesh->mRemoveCode != 0 ||
            IsCharacterDisc(mesh))
        {
            continue;
        }
        WoodInLava here;
        for (const LinePoint* p : mesh->mlinepoints)
        {
            const bool inPool = p->mWorldPos.x > left && p->mWorldPos.x < right;
            here.points += inPool ? 1 : 0;
            here.burning += inPool && p->mFire > 0.0f ? 1 : 0;
        }
        if (here.points > 0)
        {
            wood.points += here.points;
            wood.burning += here.burning;
            wood.wet = wood.wet || mesh->mLiquidLevel > 0.0f;
        }
    }
    return wood;
}

float HottestPoint(const GO_Mesh* mesh)
{
    float hottest = 0.0f;
    for (const LinePoint* p : mesh->mlinepoints)
    {
        hottest = std::max(hottest, p->mHeat);
    }
    return hottest;
}

SparkleCount CountSparkles(const std::vector<uint32_t>& pixels)
{
    const Camera& camera = *gPlayers[0]->mCamera;
    SparkleCount count;
    for (float y = kPathBottom - 1.0f; y <= kPathTop + 1.0f; y += 0.25f)
    {
        for (float x = kPathLeft - 1.0f; x <= kPathRight + 1.0f; x += 0.25f)
        {
            const WindowPixel here = PixelAt(pixels, camera, x, y);
            const WindowPixel away = PixelAt(pixels, camera, x + 12.0f, y);
            EXPECT_TRUE(here.inside && away.inside) << "the path is in view";
            ++count.samples;
            if (Greenish(here.value))
            {
                ++count.inside;
                count.green += static_cast<float>((here.value >> 8) & 0xFFu);
            }
            count.outside += Greenish(away.value) ? 1 : 0;
        }
    }
    return count;
}
} // namespace

namespace
{
// Erosion replaces a shape by one with a new UID, and melts its outline
// between bites (a bite leaves the new outline unmelted): the earth is seen
// eaten in any frame in which it is gone or melting, not only in the last.
bool EatenByAcid(const GO_Mesh* earth)
{
    if (earth == nullptr)
    {
        return true;
    }
    return std::any_of(earth->mlinepoints.begin(), earth->mlinepoints.end(),
                       [](const LinePoint* p) { return p->mMelt > 0.0f; });
}
} // namespace

TEST(LiquidLevelPlay, ACrateFloatsUnwarmedAStoneSinksAcidEatsEarthAndWoodInLavaBurns)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kFloatLevelWorld, kFloatLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(MeshByUid(kFloatCrate), nullptr);
    ASSERT_NE(MeshByUid(kFloatStone), nullptr);
    ASSERT_NE(MeshByUid(kFloatLavaPlank), nullptr);

    // The plank drops into the lava, warms in it and catches fire; the crate
    // in the still water never warms.
    float crateHeat = 0.0f;
    WoodInLava atStart;
    WoodInLava atIgnition;
    WoodInLava atEnd;
    int32_t lit = -1;
    bool eaten = false;
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        RunGameFrames(1);
        crateHeat = std::max(crateHeat, HottestPoint(MeshByUid(kFloatCrate)));
        eaten = eaten || EatenByAcid(MeshByUid(kFloatEarth));
        atEnd = LookAtWoodInLava();
        atStart = frame == 0 ? atEnd : atStart;
        if (lit < 0 && atEnd.burning > 0)
        {
            lit = frame;
            atIgnition = atEnd;
        }
    }
    EXPECT_GT(atStart.points, 0) << "the plank over the lava";
    EXPECT_GE(lit, 0) << "the plank in the lava caught fire";
    EXPECT_LT(lit, 180) << "within three seconds of the level's start";
    EXPECT_TRUE(atIgnition.wet) << "resting in the lava";
    EXPECT_LT(atEnd.points, atStart.points / 2) << "and burned away bite by bite";
    EXPECT_EQ(crateHeat, 0.0f) << "still water warms nothing";

    const GO_Mesh* crate = MeshByUid(kFloatCrate);
    const GO_Mesh* stone = MeshByUid(kFloatStone);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(stone, nullptr);
    EXPECT_NEAR(crate->mPosition.y, kFloatLiquidTop, kFloatBoxHalf + 0.4f) << "the crate floats at the surface";
    EXPECT_GT(crate->mLiquidLevel, 0.0f);
    const float tilt = std::remainder(crate->mAngles.z, 1.5707964f);
    EXPECT_LT(std::fabs(tilt), 0.4f) << "and sits upright";
    // Collision walls stand a little outside the drawn outlines.
    EXPECT_GT(stone->mPosition.y, kGroundTop + kFloatBoxHalf);
    EXPECT_LT(stone->mPosition.y, kGroundTop + kFloatBoxHalf + 0.8f) << "the stone rests on the pool's floor";
    EXPECT_LT(std::fabs(stone->mVelocity.y), 0.2f);

    EXPECT_TRUE(eaten) << "the earth in the acid was eaten";
}

TEST(PathLevelPlay, ThePlatformRidesALapWhileTheChannelIsOnAndHangsFromAPinWhenItGoesOff)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kPathLevelWorld, kPathLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* rider = MeshByUid(kPathRider);
    GO_Mesh* platform = MeshByUid(kPathPlatform);
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(rider->mOnPath, 1) << "the rider caught its path as the level started";
    // The path shows as the channel's sparkles along its outline, and
    // nothing of the sort stands in the same area further along the level.
    const SparkleCount on = CountSparkles(RunFrameAndReadWindow());
    ASSERT_GT(on.inside, on.samples / 4) << "sparkles along the path";
    EXPECT_EQ(on.outside, 0) << "and not elsewhere";

    // The angle swept round the path's centre.
    const float cx = (kPathLeft + kPathRight) * 0.5f;
    const float cy = (kPathBottom + kPathTop) * 0.5f;
    float last = std::atan2(rider->mPosition.y - cy, rider->mPosition.x - cx);
    float swept = 0.0f;
    const int32_t frames = RunUntil(1500, [&] {
        const float now = std::atan2(rider->mPosition.y - cy, rider->mPosition.x - cx);
        swept += std::remainder(now - last, 6.2831855f);
        last = now;
        return std::fabs(swept) >= 6.2831855f;
    });
    EXPECT_LE(frames, 1500) << "a full lap";
    const float dx = platform->mPosition.x - rider->mPosition.x;
    const float dy = platform->mPosition.y - rider->mPosition.y;
    EXPECT_LT(std::hypot(dx, dy), kPathPlatformDrop + 0.5f) << "the platform travels with its rider";

    // The hero, standing beside the lever, throws it off with the use key.
    ASSERT_NE(MeshByUid(kPathLeverHandle), nullptr);
    ASSERT_LT(gPlayers[0]->mCharacter->mNearestLeverDistance, 6.0f);
    ASSERT_EQ(gPlayers[0]->mCharacter->mNearestLever, MeshByUid(kPathLeverHandle));
    PressUse(keys);
    RunGameFrames(90);
    EXPECT_EQ(rider->mOnPath, 0);
    EXPECT_EQ(platform->mOnPath, 0);
    const Vector4 pin = rider->mPosition;
    RunGameFrames(120);
    EXPECT_NEAR(rider->mPosition.x, pin.x, 0.1f);
    EXPECT_NEAR(rider->mPosition.y, pin.y, 0.1f);
    // Hanging from the pin: at the joint's distance from it, and still.
    ASSERT_NE(platform->mBody, nullptr);
    EXPECT_LT(platform->mPosition.y, pin.y);
    EXPECT_NEAR(std::hypot(platform->mPosition.x - pin.x, platform->mPosition.y - pin.y), kPathPlatformDrop, 0.3f);

    // With its channel off the path still sparkles, dimmer.
    const SparkleCount off = CountSparkles(RunFrameAndReadWindow());
    ASSERT_GT(off.inside, off.samples / 4);
    EXPECT_LT(off.green / off.inside, on.green / on.inside) << "dimmer while off";
    SetInputSource(nullptr);
}
