// The heroes' powers in the running game: the coconut of the generated power
// level takes the magic it stands on, lifts the crate ahead of it with its
// beam and flings it along the stick; a hero without magic only fails.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kAnimSpecialFail = 43;

struct PowerLevel
{
    PowerLevel(int32_t world, int32_t level)
    {
        SetInputSource(&keys);
        BootToFrontEnd();
        LaunchStoryLevel(world, level, 0);
    }
    ~PowerLevel()
    {
        SetInputSource(nullptr);
        GameShutdown();
    }
    ScopedUserRoot user;
    TestInputSource keys;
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
} // namespace

TEST(PowerLevelGame, TheCoconutLiftsTheCrateAndFlingsItAlongTheStick)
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
    // A short push turns the hero toward the crate; then it stands.
    pad.LeftStick(1.0f, 0.0f);
    RunGameFrames(4);
    pad.LeftStick(0.0f, 0.0f);
    RunGameFrames(30);
    ASSERT_GT(Hero()->GetFacingVector().x, 0.0f);
    ASSERT_LT(Hero()->mPosition.x, kPowerCrateX - 3.0f);
    const float restY = crate->mPosition.y;

    // Holding the special: the beam takes the crate up toward the aim point.
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    bool lifting = false;
    const int32_t frames = RunUntil(150, [&] {
        lifting = lifting || Hero()->mLifting == 1;
        return crate->mPosition.y > restY + 2.0f;
    });
    EXPECT_LE(frames, 150) << "the crate rose";
    EXPECT_TRUE(lifting);
    EXPECT_EQ(crate->mLastHitBy, 0);

    // The frames that run the power allocate nothing.
    const int64_t before = AllocationCount();
    RunGameFrames(10);
    EXPECT_EQ(AllocationCount() - before, 0) << "frames with the beam running allocated";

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
