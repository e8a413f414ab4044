// Liquids warm, cool and come alive as a player sees them, in the running
// game: the carrot's fire blasts warm the water of the heat level, which
// steams until it has cooled back to rest; they set its oil burning, with
// flames and bubbles; the acid of the swim level bubbles at its surface of
// itself. Nothing here sets a heat or a kind code: the grid's passes, the
// brushes and the carrot's blasts make them, and the tests read the card.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "players/Player.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/BootedGame.h"
#include "support/FreshProcess.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using namespace StoryLevelLayout;

constexpr int kFramesPerSecond = 1000 / 16;
constexpr int kWater = 0;
constexpr int kAcid = 1;
constexpr int kOil = 3;
// Water above this steams when lively; oil above this burns.
constexpr float kBoiling = 1.1f;
constexpr float kBurning = 5.0f;

// The particle ids the grid's scans ask for.
constexpr int kAcidBubble = 25;
constexpr int kAcidFizz = 26;
constexpr int kOilBubble = 30;
constexpr int kSteam = 31;
constexpr int kOilFlame = 34;

int Requests(int id)
{
    return gParticleManager->mParticleRequests[id];
}

GO_Character* Hero()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}

// The cells of one liquid kind as the card holds them: how many are warmer
// than a temperature (the heat's magnitude), how many carry the lively mark
// (heat below 0), and how many do both.
struct KindHeat
{
    int wet = 0;
    int above = 0;
    int lively = 0;
    int livelyAbove = 0;
};

KindHeat HeatOf(int kind, float threshold)
{
    const Cells s3(gWaterGrib->mAmountTex);
    const Cells s4(gWaterGrib->mKindTex);
    KindHeat h;
    for (int y = 0; y < kWaterGribHeight; ++y)
    {
        for (int x = 0; x < kWaterGribWidth; ++x)
        {
            const Vector4 t = s4.At(x, y);
            if (!(s3.At(x, y).z > 0.0f) || LiquidTypeOfCode(t.z) != kind)
            {
                continue;
            }
            ++h.wet;
            h.above += std::fabs(t.w) > threshold ? 1 : 0;
            h.lively += t.w < 0.0f ? 1 : 0;
            h.livelyAbove += t.w < -threshold ? 1 : 0;
        }
    }
    return h;
}

// The carrot at the bank's edge over one pool fires down into it for the
// frames given; false when it never got there.
bool FireIntoPool(VirtualPad& pad, float way, int frames)
{
    const float edge = way < 0.0f ? kSwimWaterRight + 0.6f : kSwimAcidLeft - 0.6f;
    pad.LeftStick(way, 0.0f);
    const int walked = RunUntil(4 * kFramesPerSecond, [edge, way] { return (Hero()->mCentre.x - edge) * way > 0.0f; });
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(10);
    pad.LeftStick(way * 0.7f, -0.7f);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    RunGameFrames(frames);
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    pad.LeftStick(0.0f, 0.0f);
    return walked <= 4 * kFramesPerSecond;
}
} // namespace

TEST(LiquidHeatGame, FireWarmsTheWaterWhichSteamsAndCoolsBackAndSetsTheOilBurning)
{
    RunInFreshProcess([] {
        BootedGame game;
        LaunchStoryLevel(kHeatLevelWorld, kHeatLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_NE(Hero(), nullptr);
        ASSERT_EQ(Hero()->mType, kHeatHeroType);
        VirtualPad pad;
        if (!pad.Attached())
        {
            GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
        }
        RunGameFrames(2);
        ASSERT_LE(RunUntil(120, [] { return Hero()->mMagic >= 10.0f; }), 120) << "the carrot took its magic";

        // Water at rest is at its base and calm: nothing steams.
        RunGameFrames(4 * kFramesPerSecond);
        const KindHeat calm = HeatOf(kWater, kBoiling);
        EXPECT_GT(calm.wet, 100);
        EXPECT_EQ(calm.above, 0);
        EXPECT_EQ(calm.lively, 0);
        int steam = Requests(kSteam);
        RunGameFrames(kFramesPerSecond);
        EXPECT_EQ(Requests(kSteam) - steam, 0) << "still water steamed";

        // The blasts warm the water past its boiling value; once they are
        // out, the warm water steams by itself (the scans ask for steam for
        // lively water above 1.1), and then it cools back.
        ASSERT_TRUE(FireIntoPool(pad, -1.0f, 40)) << "the carrot reached the water's bank";
        RunGameFrames(kFramesPerSecond / 2);
        const KindHeat warm = HeatOf(kWater, kBoiling);
        EXPECT_GT(warm.above, 0) << "the blasts warmed the water";
        EXPECT_EQ(warm.livelyAbove, warm.above) << "water above its boiling value is lively";
        steam = Requests(kSteam);
        RunGameFrames(kFramesPerSecond / 2);
        EXPECT_GT(Requests(kSteam) - steam, 0) << "the warm water steamed";
        const int cooled = RunUntil(5 * kFramesPerSecond, [] { return HeatOf(kWater, kBoiling).above == 0; });
        EXPECT_LE(cooled, 5 * kFramesPerSecond) << "the water cooled back";
        RunGameFrames(kFramesPerSecond / 2);
        steam = Requests(kSteam);
        RunGameFrames(kFramesPerSecond);
        EXPECT_EQ(Requests(kSteam) - steam, 0) << "cooled water steamed on";

        // Oil at rest lights nothing; warmed past 5 by the blasts it burns
        // with flames and bubbles, and goes out as it cools.
        KindHeat oil = HeatOf(kOil, kBurning);
        EXPECT_GT(oil.wet, 100);
        EXPECT_EQ(oil.above, 0);
        const int flames = Requests(kOilFlame);
        const int bubbles = Requests(kOilBubble);
        ASSERT_TRUE(FireIntoPool(pad, 1.0f, 40)) << "the carrot reached the oil's bank";
        EXPECT_GT(HeatOf(kOil, kBurning).above, 0) << "the blasts warmed the oil past 5";
        RunGameFrames(kFramesPerSecond);
        EXPECT_GT(Requests(kOilFlame) - flames, 0) << "the oil burned";
        EXPECT_GT(Requests(kOilBubble) - bubbles, 0);
        const int out = RunUntil(10 * kFramesPerSecond, [] { return HeatOf(kOil, kBurning).above == 0; });
        EXPECT_LE(out, 10 * kFramesPerSecond) << "the oil cooled";
        RunGameFrames(kFramesPerSecond / 2);
        const int flamesLater = Requests(kOilFlame);
        RunGameFrames(kFramesPerSecond);
        EXPECT_EQ(Requests(kOilFlame) - flamesLater, 0) << "cool oil burned on";
        pad.Detach();
    });
}

// The swim level's acid, left alone, bubbles at its surface now and then.
TEST(LiquidHeatGame, StillAcidBubblesAtItsSurface)
{
    RunInFreshProcess([] {
        BootedGame game;
        LaunchStoryLevel(kSwimLevelWorld, kSwimLevelIndex, 0);
        ASSERT_NE(gLevel, nullptr);
        RunGameFrames(2 * kFramesPerSecond);
        const int bubbles = Requests(kAcidBubble);
        const int fizz = Requests(kAcidFizz);
        RunGameFrames(10 * kFramesPerSecond);
        EXPECT_GT(Requests(kAcidBubble) - bubbles, 0);
        EXPECT_GT(Requests(kAcidFizz) - fizz, 0);
        const KindHeat acid = HeatOf(kAcid, 1.3f);
        EXPECT_GT(acid.wet, 100);
        EXPECT_EQ(acid.above, 0) << "no acid warmer than its fumes";
    });
}
