// The heroes' powers in the running game: the coconut of the generated power
// level takes the magic it stands on, lifts the crate ahead of it with the
// level's first beam (the press turns it from the camera) and flings it
// along the stick; the kiwi's jet pours water into the
// liquid grid, which falls; the carrot fires a blast every quarter second for
// two magic each; the coconut's beam sets the water flowing toward its aim
// point only while the special is held; a hero without magic only fails.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "effects/LiquidCells.h"
#include "support/AllocationCount.h"
#include "support/BootedGame.h"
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
constexpr int32_t kAnimSpecialFail = 43;

struct PowerLevel : BootedGame
{
    PowerLevel(int32_t world, int32_t level) { LaunchStoryLevel(world, level, 0); }
};

GO_Character* Hero()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}

int32_t EmittersOwnedBy(const GO_Character* owner)
{
    int32_t n = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = gParticleManager->mEmitters[i];
        n += e.mActive > 0 && e.mOwner == owner ? 1 : 0;
    }
    return n;
}
// The water in the liquid grid, read back from its current state image: the
// total amount and the amount-weighted mean row.
struct GridWater
{
    double total = 0.0;
    double meanRow = 0.0;
    int32_t lowestRow = -1;
};

GridWater MeasureGridWater()
{
    const Cells cells(gWaterGrib->mStateTex[3]);
    GridWater w;
    double rows = 0.0;
    for (int32_t y = 0; y < kWaterGribHeight; ++y)
    {
        for (int32_t x = 0; x < kWaterGribWidth; ++x)
        {
            const float amount = cells.At(x, y).z;
            if (amount > 0.0f)
            {
                w.total += amount;
                rows += amount * y;
                w.lowestRow = w.lowestRow < 0 ? y : std::min(w.lowestRow, y);
            }
        }
    }
    w.meanRow = w.total > 0.0 ? rows / w.total : 0.0;
    return w;
}

// Mean flow of the wet cells in the 15 x 15 window around the point, read
// back from the grid's kind image, and their number in z.
Vector4 WindowFlow(Vector4 at)
{
    const Cells amounts(gWaterGrib->mStateTex[3]);
    const Cells kinds(gWaterGrib->mStateTex[4]);
    const int32_t cx = static_cast<int32_t>(at.x * 2.0f);
    const int32_t cy = static_cast<int32_t>(at.y * 2.0f);
    Vector4 sum{};
    int32_t n = 0;
    for (int32_t y = cy - 7; y <= cy + 7; ++y)
    {
        for (int32_t x = cx - 7; x <= cx + 7; ++x)
        {
            if (x >= 0 && y >= 0 && x < kWaterGribWidth && y < kWaterGribHeight && amounts.At(x, y).z > 0.05f)
            {
                sum = sum + kinds.At(x, y);
                ++n;
            }
        }
    }
    return n > 0 ? VectorSet(sum.x / n, sum.y / n, static_cast<float>(n), 0.0f) : Vector4{};
}

// Runs frames until the hero has taken the magic it starts on.
bool TakeTheMagic()
{
    RunGameFrames(2);
    return RunUntil(120, [] { return Hero()->mMagic >= 10.0f; }) <= 120;
}
} // namespace

TEST(PowerLevelGame, TheCoconutsFirstBeamLiftsTheCrateAheadAndFlingsItAlongTheStick)
{
    PowerLevel game(kPowerLevelWorld, kPowerLevelIndex);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_EQ(Hero()->mType, 0);
    GO_Mesh* crate = MeshByUid(kPowerCrate);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->mBody, nullptr);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    RunGameFrames(2);
    ASSERT_LE(RunUntil(120, [] { return Hero()->mMagic >= 10.0f; }), 120) << "the magic under the hero is taken";
    RunGameFrames(30);
    // The hero still faces the camera as at the level's start: the first
    // press of the special turns it toward +x and aims there, at the crate.
    ASSERT_EQ(Hero()->mFacing, 0.0f) << "facing the camera";
    ASSERT_LT(Hero()->mPosition.x, kPowerCrateX - 3.0f);
    const float restY = crate->mPosition.y;

    // Holding the special: the first beam takes the crate up toward the aim
    // point.
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    bool lifting = false;
    const int32_t frames = RunUntil(150, [&] {
        lifting = lifting || Hero()->mLifting == 1;
        return crate->mPosition.y > restY + 2.0f;
    });
    EXPECT_LE(frames, 150) << "the crate rose";
    EXPECT_TRUE(lifting);
    EXPECT_GT(Hero()->GetFacingVector().x, 0.0f) << "turned toward the crate";
    EXPECT_GT(Hero()->mAimPoint.x, Hero()->mPosition.x + 3.0f) << "aimed ahead";
    EXPECT_EQ(crate->mLastHitBy, 0);

    // The frames that run the power allocate nothing.
    AllocationWatch watch(true);
    RunGameFrames(10);
    EXPECT_EQ(watch.Count(), 0) << "frames with the beam running allocated" << watch.Sources();

    // Let go with the stick pushed to the right: the crate flies off that way.
    pad.LeftStick(1.0f, 0.0f);
    RunGameFrames(1);
    const float releasedX = crate->mPosition.x;
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    float fastest = 0.0f;
    for (int32_t frame = 0; frame < 6; ++frame)
    {
        RunGameFrames(1);
        fastest = std::max(fastest, crate->mVelocity.x);
    }
    EXPECT_GT(fastest, 10.0f) << "flung along the stick";
    EXPECT_GT(crate->mPosition.x, releasedX);
    pad.Detach();
}

TEST(PowerLevelGame, WithNoMagicTheSpecialOnlyPlaysTheFailAnimation)
{
    // The pickup level's hero starts with no magic.
    PowerLevel game(kPickupLevelWorld, kPickupLevelIndex);
    ASSERT_NE(Hero(), nullptr);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    // Past the level's first second, when a hero's own moves may play.
    RunGameFrames(40);
    ASSERT_EQ(Hero()->mMagic, 0.0f);
    const int32_t before = EmittersOwnedBy(Hero());
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    bool failed = false;
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        RunGameFrames(1);
        failed = failed || Hero()->GetCurrentAnim() == kAnimSpecialFail;
        EXPECT_EQ(Hero()->mSpecialActive, 0);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(Hero()->mMagic, 0.0f);
    EXPECT_EQ(EmittersOwnedBy(Hero()), before) << "no power ran";
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    pad.Detach();
}

TEST(PowerLevelGame, TheKiwisJetPoursWaterIntoTheGridThatFalls)
{
    PowerLevel game(kPowerLevelWorld, kKiwiPowerLevelIndex);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_EQ(Hero()->mType, 1);
    ASSERT_NE(gWaterGrib, nullptr);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    ASSERT_TRUE(TakeTheMagic());
    ASSERT_EQ(gLevel->mHasLiquid, 0) << "a dry level";
    EXPECT_EQ(MeasureGridWater().total, 0.0);

    // A few frames of the jet at the top of a jump, aimed ahead, once the
    // hero stands.
    RunGameFrames(20);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunGameFrames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    bool rising = false;
    ASSERT_LE(RunUntil(60,
                       [&] {
                           rising = rising || Hero()->mVelocity.y > 2.0f;
                           return rising && Hero()->mVelocity.y < 0.5f;
                       }),
              60)
        << "the top of the jump";
    const float jetY = Hero()->mCentre.y;
    pad.LeftStick(1.0f, 0.0f);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    RunGameFrames(3);
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    pad.LeftStick(0.0f, 0.0f);
    const GridWater poured = MeasureGridWater();
    EXPECT_GT(poured.total, 5.0) << "the jet put water into the grid";
    EXPECT_GT(gLevel->mHasLiquid, 0) << "the level now holds liquid";
    EXPECT_LT(Hero()->mMagic, 30.0f) << "the jet costs magic";
    const int32_t groundRow = static_cast<int32_t>(kGroundTop / gWaterGrib->mCellSize);
    ASSERT_GT(jetY, kGroundTop + 2.5f) << "jetted from high up";
    EXPECT_GE(poured.lowestRow, groundRow + 4) << "the water starts in the air";

    // It falls from the jet's height and comes to lie on the ground.
    RunGameFrames(60);
    const GridWater later = MeasureGridWater();
    EXPECT_NEAR(later.total, poured.total, poured.total * 0.02) << "none lost or made";
    EXPECT_LT(later.meanRow, poured.meanRow - 2.0);
    // Its lowest cells lie on the ground's top, within the row the ground's
    // edge takes in the obstacle image.
    EXPECT_GE(later.lowestRow, groundRow);
    EXPECT_LE(later.lowestRow, groundRow + 1);
    pad.Detach();
}

TEST(PowerLevelGame, TheCarrotFiresEveryQuarterSecondForTwoMagicAShot)
{
    PowerLevel game(kPowerLevelWorld, kCarrotPowerLevelIndex);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_EQ(Hero()->mType, 3);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    ASSERT_TRUE(TakeTheMagic());
    RunGameFrames(10);

    // Frames of 16 ms: a shot at the press, then one each time more than a
    // quarter second has passed, the sixteenth frame after the last.
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    std::vector<int32_t> shotFrames;
    float magic = Hero()->mMagic;
    for (int32_t frame = 0; frame < 70; ++frame)
    {
        RunGameFrames(1);
        const float now = Hero()->mMagic;
        if (now < magic - 0.01f)
        {
            EXPECT_NEAR(magic - now, 2.0f, 0.01f) << "frame " << frame;
            shotFrames.push_back(frame);
        }
        magic = now;
    }
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    ASSERT_GE(shotFrames.size(), 4u);
    EXPECT_LE(shotFrames.front(), 1) << "a fresh press fires at once";
    for (size_t i = 1; i < shotFrames.size(); ++i)
    {
        EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 16) << "shot " << i;
    }
    pad.Detach();
}

TEST(PowerLevelGame, TheCoconutsBeamSetsTheWaterFlowingTowardItsAimOnlyWhileHeld)
{
    PowerLevel game(kPowerLevelWorld, kPullLevelIndex);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_EQ(Hero()->mType, 0);
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    ASSERT_TRUE(TakeTheMagic());
    // The level's start hold keeps the hero where it stands until it ends;
    // the push comes after it.
    ASSERT_LE(RunUntil(60, [] { return gLevel->mClock >= kStartHeldBefore; }), 60);
    // A short push turns the hero toward the basin; the water settles.
    pad.LeftStick(-1.0f, 0.0f);
    RunGameFrames(4);
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(90);
    ASSERT_LT(Hero()->GetFacingVector().x, 0.0f);
    ASSERT_GT(MeasureGridWater().total, 50.0);

    // The aim point goes up and ahead along the stick at the press, over the
    // water's near corner; before the press frames leave the flow there as it
    // was (nothing pulls).
    const Vector4 aim = Hero()->mCentre + VectorSet(-0.7f, 0.7f, 0.0f, 0.0f) * 7.0f;
    const Vector4 still = WindowFlow(aim);
    ASSERT_GT(still.z, 5.0f) << "water inside the pull's window";
    RunGameFrames(5);
    const Vector4 unheld = WindowFlow(aim);
    EXPECT_NEAR(unheld.x, still.x, 0.02f);
    EXPECT_NEAR(unheld.y, still.y, 0.02f);
    pad.LeftStick(-0.7f, 0.7f);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    RunGameFrames(1);
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(10);
    ASSERT_GT(Hero()->mSpecialState, 0);
    EXPECT_NEAR(Hero()->mAimPoint.x, aim.x, 0.5f);
    EXPECT_NEAR(Hero()->mAimPoint.y, aim.y, 0.5f);
    // The water under and left of the aim point flows up and right, toward it.
    const Vector4 pulled = WindowFlow(Hero()->mAimPoint);
    EXPECT_GT(pulled.y, 0.15f);
    EXPECT_GT(pulled.x, 0.05f);
    EXPECT_GT(std::fabs(pulled.x - still.x) + std::fabs(pulled.y - still.y), 0.1f) << "the pull set it";
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    pad.Detach();
}
