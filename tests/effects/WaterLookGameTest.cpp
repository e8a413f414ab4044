// The water look in the running game: in the generated water level the
// normal maps step, the surface strip changes from frame to frame and lands
// whole at the origin of both particle atlases, and the calm-water loop
// starts; in the lava level the lava image changes from frame to frame and
// the strip, drawn after the lava pass, still lands whole. A later start in
// the same run draws the same look and plays the level as the first did.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/CardTexels.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

constexpr int kStripWidth = 1024;
constexpr int kStripHeight = 128;

// The rows 0..127 of columns 0..1023 of an image of the given width.
std::vector<uint32_t> StripOf(const std::vector<uint32_t>& texels, int width)
{
    std::vector<uint32_t> strip;
    strip.reserve(static_cast<size_t>(kStripWidth) * kStripHeight);
    for (int y = 0; y < kStripHeight; ++y)
    {
        strip.insert(strip.end(), texels.begin() + static_cast<ptrdiff_t>(y) * width,
                     texels.begin() + static_cast<ptrdiff_t>(y) * width + kStripWidth);
    }
    return strip;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

// Texels of the strip's right half (past a 512-wide target) that hold something.
int FilledRightHalf(const std::vector<uint32_t>& strip)
{
    int count = 0;
    for (int y = 0; y < kStripHeight; ++y)
    {
        for (int x = kStripWidth / 2; x < kStripWidth; ++x)
        {
            count += (strip[static_cast<size_t>(y) * kStripWidth + x] >> 24) != 0 ? 1 : 0;
        }
    }
    return count;
}

// The strip's right half, past what a 512-wide target could hold.
std::vector<uint32_t> RightHalf(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> half;
    for (int y = 0; y < kStripHeight; ++y)
    {
        for (int x = kStripWidth / 2; x < kStripWidth; ++x)
        {
            half.push_back(strip[static_cast<size_t>(y) * kStripWidth + x]);
        }
    }
    return half;
}

// The strip of this frame is whole at the origin of both atlases.
void ExpectStripInAtlases()
{
    const WaterProcess& water = *gWaterProcess;
    ASSERT_NE(water.mSurfaceStrip[0], nullptr);
    const std::vector<uint32_t> strip = CardTexels(water.mSurfaceStrip[0]);
    EXPECT_EQ(FilledRightHalf(strip), (kStripWidth / 2) * kStripHeight) << "the tiles fill the whole strip";
    for (Texture* atlas : {gTexParticles, gTexParticlesSpecial})
    {
        ASSERT_NE(atlas, nullptr);
        ASSERT_GE(atlas->mWidth, kStripWidth);
        const std::vector<uint32_t> atlasStrip = StripOf(CardTexels(atlas), atlas->mWidth);
        EXPECT_EQ(Differing(atlasStrip, strip), 0) << "the atlas carries the strip at its origin";
    }
}

void PlayTheWaterLook()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_NE(gWaterProcess, nullptr);
    for (const Texture* map : gWaterProcess->mNormalMaps)
    {
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->mWidth, 128) << "a generated normal map, not the stand-in for a missing one";
    }

    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mHasLiquid, 1);
    const int frame = gWaterProcess->mNormalFrame;
    const std::vector<uint32_t> before = CardTexels(gWaterProcess->mSurfaceStrip[0]);
    RunGameFrames(4);
    EXPECT_NE(gWaterProcess->mNormalFrame, frame) << "the normal maps step";
    const std::vector<uint32_t> after = CardTexels(gWaterProcess->mSurfaceStrip[0]);
    EXPECT_GT(Differing(before, after), 1000) << "the surface tiles fade";
    ExpectStripInAtlases();
    // The basin holds far more than 50 cells in view.
    RunUntil(120, [] { return gSoundManager->mLoopOn[109] != 0; });
    EXPECT_GT(gLiquidCellCount, 50.0f);
    EXPECT_NE(gSoundManager->mLoopOn[109], 0) << "the calm-water loop plays";
    EXPECT_GE(gSoundManager->CountPlayRequests(109), 1);

    LaunchStoryLevel(kLavaLevelWorld, kLavaLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mHasLiquid, 2);
    RunUntil(120, [] { return gLevel->mClock > 1.2f; });
    ASSERT_NE(gWaterProcess->mLavaTarget, nullptr);
    const std::vector<uint32_t> lava = CardTexels(gWaterProcess->mLavaTarget);
    RunGameFrames(1);
    const std::vector<uint32_t> nextLava = CardTexels(gWaterProcess->mLavaTarget);
    EXPECT_GT(Differing(lava, nextLava), static_cast<int>(lava.size() / 4)) << "the lava image flows";
    int lit = 0;
    for (uint32_t texel : nextLava)
    {
        lit += (texel & 0xFF) > 100 ? 1 : 0;
    }
    EXPECT_GT(lit, static_cast<int>(nextLava.size() / 10)) << "glowing lava, not an empty image";
    // The lava pass ran just before the strip: the strip is still drawn
    // whole, its right half fading as the rest (two frames on, the same one
    // of the pair of strips is the current one again).
    const std::vector<uint32_t> right = RightHalf(CardTexels(gWaterProcess->mSurfaceStrip[0]));
    RunGameFrames(2);
    EXPECT_GT(Differing(right, RightHalf(CardTexels(gWaterProcess->mSurfaceStrip[0]))), 1000)
        << "the tiles past the lava target's width are drawn too";
    ExpectStripInAtlases();
    GameShutdown();
}
} // namespace

TEST(WaterLookGame, TheSurfaceAndTheLavaAnimateAndTheCalmWaterLoopStarts)
{
    RunInFreshProcess([] { PlayTheWaterLook(); });
}

namespace
{
// What a start of the game leaves after playing the water level's first
// second: the random state, the look's draw and where the characters are.
struct StartOutcome
{
    uint32_t random = 0;
    std::vector<int32_t> look;
    std::vector<float> places;
};

StartOutcome PlayTheWaterLevelsFirstSecond()
{
    StartOutcome outcome;
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kWaterLevelWorld, kWaterLevelIndex, 0);
    RunGameFrames(60);
    outcome.random = gRandomState;
    outcome.look.assign(std::begin(gWaterProcess->mLookStart.mSurfaceFrom),
                        std::end(gWaterProcess->mLookStart.mSurfaceFrom));
    outcome.look.push_back(gWaterProcess->mLookStart.mLavaFrom);
    outcome.look.push_back(gWaterProcess->mLookStart.mLavaTo);
    for (const GO_Character* c : gCharacters)
    {
        if (c != nullptr)
        {
            outcome.places.push_back(c->mCentre.x);
            outcome.places.push_back(c->mCentre.y);
        }
    }
    GameShutdown();
    return outcome;
}
} // namespace

// The water process outlives a start; a start after another one in the same
// run must still draw its look where the first start did, or every random
// draw after it (the enemies' choices among them) plays out differently.
TEST(WaterLookGame, AStartLaterInTheRunDrawsTheSameLookAndPlaysTheLevelAlike)
{
    RunInFreshProcess([] {
        const StartOutcome first = PlayTheWaterLevelsFirstSecond();
        const StartOutcome second = PlayTheWaterLevelsFirstSecond();
        ASSERT_FALSE(first.places.empty());
        EXPECT_EQ(second.look, first.look);
        EXPECT_EQ(second.random, first.random);
        EXPECT_EQ(second.places, first.places);
    });
}
