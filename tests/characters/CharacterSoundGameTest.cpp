// A hero's sound events in the running game, on the generated
// ground-movement level, driven by a game pad through the game's own input:
// running on the earth floor it steps on the marks of its run animation and
// hears its grass loop, which a jump ends; the special pressed without magic
// is answered a moment later by the fail sound and the words over the hero.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "players/Player.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kAnimSneak = 3;
constexpr int32_t kAnimSpecialFail = 43;
constexpr int32_t kCherryGrassSteps = 267; // four variants
constexpr int32_t kCherryGrassLoop = 17;
constexpr int32_t kSoundNoMagic = 64;
constexpr float kFrameSeconds = 0.016f;

int32_t GrassSteps()
{
    int32_t n = 0;
    for (int32_t id = kCherryGrassSteps; id < kCherryGrassSteps + 4; ++id)
    {
        n += gSoundManager->CountPlayRequests(id);
    }
    return n;
}

// A mark of the run animation that the phase passes from before to now.
bool PassesStepMark(float before, float now, int32_t anim)
{
    auto passed = [&](float mark) { return now > mark && before <= mark; };
    const bool half = anim != kAnimSneak && (passed(0.35f) || passed(0.85f));
    return passed(0.1f) || passed(0.6f) || half;
}

int32_t LiveNoMagicTexts()
{
    int32_t n = 0;
    for (const FloatingText& text : gTextManager->mFloatingTexts)
    {
        n += text.mColor.w > 0.0f && std::u16string(text.mText) == u"No Magic!" ? 1 : 0;
    }
    return n;
}
} // namespace

TEST(CharacterSoundGame, TheHeroStepsInTimeOnGrassAJumpEndsItsGrassLoopAndNoMagicIsAnsweredOnce)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kGroundMoveLevelWorld, kGroundMoveLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->mType, 2) << "the level's hero is the cherry";
    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    // Past the level's first second, landed on the earth floor.
    RunGameFrames(1);
    for (int32_t frame = 0; frame < 150 && (hero->mOnGround == 0 || gLevel->mClock < 1.3f); ++frame)
    {
        RunGameFrames(1);
    }
    ASSERT_NE(hero->mOnGround, 0);

    // Running right along the floor: a step in exactly the frames whose
    // update sees the run animation pass a step mark (the animation moves
    // when the hero is drawn, after the update), and one grass loop.
    int32_t& grass = hero->mSoundChannels[GO_Character::kGrassLoopChannel];
    ASSERT_EQ(grass, -1) << "standing, no grass loop";
    const int32_t loopStarts = gSoundManager->CountPlayRequests(kCherryGrassLoop);
    pad.LeftStick(1.0f, 0.0f);
    RunGameFrames(10);
    int32_t steps = 0;
    for (int32_t frame = 0; frame < 90; ++frame)
    {
        const float before = hero->mPrevAnimPhase;
        const float now = hero->mAnimPhase;
        const bool grounded = hero->mOnGround != 0;
        const int32_t loopBefore = grass;
        const int32_t stepsBefore = GrassSteps();
        const int32_t loopRequests = gSoundManager->CountPlayRequests(kCherryGrassLoop);
        RunGameFrames(1);
        ASSERT_EQ(hero->mMoveRequested, 1);
        const int32_t stepped = GrassSteps() - stepsBefore;
        EXPECT_EQ(stepped, grounded && PassesStepMark(before, now, hero->mCurrentAnim) ? 1 : 0)
            << "frame " << frame << ": phase " << before << " to " << now;
        steps += stepped;
        const int32_t started = gSoundManager->CountPlayRequests(kCherryGrassLoop) - loopRequests;
        EXPECT_TRUE(started == 0 || loopBefore < 0) << "the loop starts only while none plays";
    }
    ASSERT_GE(hero->mPosition.x, kGroundMoveHeroX + 10.0f) << "ran along the floor";
    EXPECT_GE(steps, 8) << "a run of a second and a half";
    EXPECT_GE(gSoundManager->CountPlayRequests(kCherryGrassLoop) - loopStarts, 1);
    ASSERT_GE(grass, 0) << "the grass loop plays while the hero runs";
    EXPECT_NE(Mix_Playing(grass), 0);

    // A jump off the grass ends the loop at once.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    const int32_t airborne = RunUntil(20, [&] { return hero->mOnGround == 0; });
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_LE(airborne, 20) << "the hero left the ground";
    if (hero->mOnGround == 0)
    {
        RunGameFrames(1); // the update after the take-off sees the hero off the ground
    }
    EXPECT_EQ(grass, -1);
    // The jump's own sounds may take the channel the loop let go of.
    for (const PlayingSound* record : gSoundManager->mPlaying)
    {
        EXPECT_FALSE(record->mSoundId == kCherryGrassLoop && record->mChannel >= 0) << "the loop was halted";
    }

    // Landed and standing: the special with no magic fails, and the fail
    // sound comes 0.3 s after the press, once, with the words over the hero
    // while the fail animation still runs.
    pad.LeftStick(0.0f, 0.0f);
    ASSERT_LE(RunUntil(120, [&] { return hero->mOnGround != 0 && std::abs(hero->mVelocity.x) < 0.5f; }), 120);
    RunGameFrames(10);
    ASSERT_EQ(hero->mMagic, 0.0f) << "the level's hero starts without magic";
    const int32_t fails = gSoundManager->CountPlayRequests(kSoundNoMagic);
    ASSERT_EQ(LiveNoMagicTexts(), 0);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    RunGameFrames(1);
    EXPECT_EQ(hero->mCurrentAnim, kAnimSpecialFail);
    int32_t frames = 1;
    while (frames < 60 && gSoundManager->CountPlayRequests(kSoundNoMagic) == fails)
    {
        RunGameFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrameSeconds, 0.3f, kFrameSeconds + 1e-4f) << "after " << frames << " frames";
    EXPECT_EQ(hero->mCurrentAnim, kAnimSpecialFail) << "the fail animation still runs";
    EXPECT_EQ(LiveNoMagicTexts(), 1);
    RunGameFrames(60);
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    RunGameFrames(1);
    EXPECT_EQ(gSoundManager->CountPlayRequests(kSoundNoMagic) - fails, 1) << "once";
    EXPECT_EQ(gSoundManager->mNoMagicCountdown, 0.0f);

    pad.Detach();
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
