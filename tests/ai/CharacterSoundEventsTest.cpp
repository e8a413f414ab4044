// A character's per-frame sound events on plain characters whose animation
// phases, ground and timers the tests set, heard through the game's sound
// manager with its table loaded: what it was asked to play (id, volume, and
// the owner a positional sound follows) and which loops it holds.

#include "ai/CharacterSoundEvents.h"
#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "players/Player.h"
#include "render/TextManager.h"
#include "world/GameObject.h"

#include "support/LoadedSounds.h"
#include "support/LoadedTexts.h"
#include "support/ScopedGlobal.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The usual step passed to UpdateSoundEvents. Only the no-magic test passes larger steps, because
// there the elapsed time itself is what is being measured.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kAnimRun = 1;
constexpr int32_t kAnimSneak = 3;
constexpr int32_t kAnimSpecialFail = 43;
constexpr int32_t kAnimRoll = 65;
constexpr int32_t kMaterialSoil = 48;
constexpr int32_t kMaterialDiamond = 4; // the heavy footstep class
constexpr int32_t kMaterialRock = 18;
enum Mover : int32_t
{
    kCoconut = 0,
    kKiwi = 1,
    kCherry = 2,
    kCarrot = 3,
    kPineapple = 5,
    kHotdog = 6,
    kMeatball = 8,
};

// The first generator state whose next draw gives the footstep variant.
uint32_t StateForVariant(int32_t variant)
{
    // Trying a state advances the generator, so gRandomState no longer holds the winning seed when
    // this returns. A caller must store the returned value in gRandomState itself, right before
    // the update whose draw it wants to fix.
    for (uint32_t state = 1; state < 1000u; ++state)
    {
        gRandomState = state;
        if (GameRand() % 4 == variant)
        {
            return state;
        }
    }
    // ADD_FAILURE records the failure without returning, which a function with a return value
    // needs; FAIL would not compile here. The test then goes on with state 1.
    ADD_FAILURE() << "no state draws variant " << variant;
    return 1;
}

// Sums the requests for the ids from first up to, but not including, first + count. Requests(115,
// 4) covers 115 to 118, the four variants of the cherry's step on wood, so a test can count steps
// without fixing the random draw.
int32_t Requests(int32_t first, int32_t count)
{
    int32_t n = 0;
    for (int32_t id = first; id < first + count; ++id)
    {
        n += gSoundManager->CountPlayRequests(id);
    }
    return n;
}

// Gives the tests one sound manager installed as the global, a fixed random seed, four empty
// player slots and a factory for characters. Member order matters: mSounds must be bound before
// its address is installed, and the characters, declared last, are destroyed first, before the
// grounds they point to.
class SoundEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitMaterialTypes();
        // The countdown lives on the manager, not on a character, so one left running would carry
        // over into whatever is heard next. It is cleared both before and after a test.
        mSounds.mNoMagicCountdown = 0.0f;
    }
    void TearDown() override
    {
        mSounds.mNoMagicCountdown = 0.0f;
        // The tests also call this between cases while still using the mSounds reference. They
        // take their request baselines after the call and compare differences, so no test relies
        // on the counts starting at zero.
        LoadedSounds();
    }

    // A character of the type standing on ground of the material and moved
    // by its ground movement this frame at 9 units a second (V = 0.3), its
    // run animation between the two phases.
    GO_Character& Runner(int32_t type, int32_t material, float before = 0.0f, float now = 0.0f, bool computer = false)
    {
        // Each character is held by its own pointer, so the returned reference stays valid when a
        // later call makes the vector grow. Several tests keep two or three runners at once.
        mCharacters.push_back(std::make_unique<GO_Character>(type, 5, false));
        GO_Character& c = *mCharacters.back();
        mGrounds.push_back(std::make_unique<GameObject>());
        mGrounds.back()->mMaterialType = material;
        c.mIsAI = computer ? 1 : 0;
        // With no slot, the character cannot run down the no-magic countdown. The test of that
        // countdown sets the index itself.
        c.mPlayerIndex = -1;
        // From here on every condition for a footstep is met except a passed mark: alive, on the
        // ground, ground known, movement requested. A test silences the steps by closing one of
        // them, mostly by clearing mMoveRequested.
        c.mHealth = 50.0f;
        c.mOnGround = 1;
        c.mGroundObject = mGrounds.back().get();
        c.mMoveRequested = 1;
        // The expected volumes are built on this speed: 0.3 + 0.2 for a step and 0.3 * 0.5 for the
        // grass loop. Changing it means changing those numbers too.
        c.mVelocity = VectorSet(9.0f, 0.0f, 0.0f, 0.0f);
        c.mCurrentAnim = kAnimRun;
        // With the default phases both values are 0, no mark is passed and no step sounds, which
        // lets the loop tests read the newest record as their loop.
        c.mPrevAnimPhase = before;
        c.mAnimPhase = now;
        return c;
    }

    SoundManager& mSounds = LoadedSounds();
    ScopedGlobal<SoundManager*> mInstallSounds{gSoundManager, &mSounds};
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    ScopedGlobal<float> mSfx{gSfxVolume, 5.0f}; // scales every volume by 1
    // All four slots are emptied so that no player from elsewhere takes part; the no-magic test
    // installs its own player over slot 1.
    ScopedGlobal<Player*> mSlots[kPlayerCount] = {
        {gPlayers[0], nullptr}, {gPlayers[1], nullptr}, {gPlayers[2], nullptr}, {gPlayers[3], nullptr}};
    std::vector<std::unique_ptr<GameObject>> mGrounds;
    std::vector<std::unique_ptr<GO_Character>> mCharacters;
};
} // namespace

TEST_F(SoundEvents, AFootstepIsTheMoversSoundForTheGroundsClassAtTheRunningVolume)
{
    struct Case
    {
        int32_t type;
        bool computer;
        int32_t material;
        int32_t base; // variant 0; -1 plays nothing
        // Multiplies the running volume of 0.5: 0.4 gives 0.2 for a hero on the heavy class, 0.5
        // gives 0.25 for the computer's enemy, and 2.0 on earth gives 1.0.
        float factor;
        // False where a single sound serves all four draws: the heavy class plays 56 whatever the
        // variant is.
        bool variants;
    };
    // The ids of a mover's four variants are consecutive, so a cherry on wood drawing variant 3
    // plays 115 + 3 = 118. Two movers may share a base, as the kiwi and the carrot do on wood with
    // 124.
    const Case cases[] = {
        {kCherry, false, kMaterialWood, 115, 1.0f, true},   {kKiwi, false, kMaterialWood, 124, 1.0f, true},
        {kCoconut, false, kMaterialWood, 119, 1.0f, true},  {kCarrot, false, kMaterialWood, 124, 1.0f, true},
        {kMeatball, true, kMaterialWood, 128, 1.0f, true},  {kCherry, false, kMaterialIce, 37, 1.0f, true},
        {kKiwi, false, kMaterialIce, 37, 1.0f, true},       {kCoconut, false, kMaterialIce, 41, 1.0f, true},
        {kCarrot, false, kMaterialIce, 37, 1.0f, true},     {kMeatball, true, kMaterialIce, 41, 1.0f, true},
        {kCherry, false, kMaterialMetal, 68, 1.0f, true},   {kKiwi, false, kMaterialMetal, 77, 1.0f, true},
        {kCoconut, false, kMaterialMetal, 72, 1.0f, true},  {kCarrot, false, kMaterialMetal, 77, 1.0f, true},
        {kMeatball, true, kMaterialMetal, 81, 1.0f, true},  {kCherry, false, kMaterialMolten, 85, 1.0f, true},
        {kCoconut, false, kMaterialMolten, 85, 1.0f, true}, {kMeatball, true, kMaterialMolten, 85, 1.0f, true},
        {kCherry, false, kMaterialDiamond, 56, 0.4f, false}, {kCarrot, false, kMaterialDiamond, 56, 0.4f, false},
        {kMeatball, true, kMaterialDiamond, 56, 0.5f, false}, {kCherry, false, kMaterialEarth, 267, 2.0f, true},
        {kKiwi, false, kMaterialEarth, 276, 2.0f, true},    {kCoconut, false, kMaterialEarth, 281, 2.0f, true},
        {kCarrot, false, kMaterialEarth, 276, 2.0f, true},  {kMeatball, true, kMaterialEarth, 276, 2.0f, true},
        // A hero type under the computer's control steps as the computer's do.
        {kKiwi, true, kMaterialMetal, 81, 1.0f, true},
        // Rubber, tire and fungus have no footstep class; a player's banana no row.
        {kCherry, false, kMaterialRubber, -1, 0.0f, false}, {kKiwi, false, kMaterialTire, -1, 0.0f, false},
        {kMeatball, true, 47, -1, 0.0f, false},             {4, false, kMaterialWood, -1, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        for (int32_t variant = 0; variant < 4; ++variant)
        {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " computer " << c.computer << " material "
                                            << c.material << " variant " << variant);
            LoadedSounds();
            // Going from 0.05 to 0.12 passes exactly one mark, so a single update makes a single
            // step.
            GO_Character& mover = Runner(c.type, c.material, 0.05f, 0.12f, c.computer);
            // Seeded after the character is built and directly before the update, so that nothing
            // else can use up the draw meant for the variant.
            gRandomState = StateForVariant(variant);
            // A silent row has no id to look for, so silence is shown by the number of records
            // staying the same across the update.
            const int32_t before = mSounds.CountRecords(-1);
            mover.UpdateSoundEvents(kFrame);
            if (c.base < 0)
            {
                EXPECT_EQ(mSounds.CountRecords(-1), before) << "nothing for this class";
                continue;
            }
            const PlayingSound* step = mSounds.NewestRecord();
            // The checks below read through the pointer, so the test has to stop here if nothing
            // was recorded.
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->mSoundId, c.base + (c.variants ? variant : 0));
            // The 0.3 comes from the runner's speed and the 0.2 is a fixed part, which makes 0.5
            // before the class factor.
            EXPECT_NEAR(step->mVolume, (0.3f + 0.2f) * c.factor, 1e-5f);
            EXPECT_EQ(step->mOwner, c.computer ? &mover : nullptr) << "only the computer's steps have a place";
        }
    }
}

TEST_F(SoundEvents, TheWaterStepFollowsEachFullStepOfAWadingMoverWithoutAPlace)
{
    struct Case
    {
        int32_t type;
        bool computer;
        int32_t base;
        float factor;
    };
    // The factors scale the same running volume of 0.5 as the footstep: the cherry wades at 0.3,
    // the kiwi at 0.4, the coconut at 0.495.
    const Case cases[] = {{kCherry, false, 286, 0.6f},  {kKiwi, false, 295, 0.8f}, {kCoconut, false, 300, 0.99f},
                          {kCarrot, false, 295, 0.95f}, {kMeatball, true, 295, 0.6f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LoadedSounds();
        // This passes the second of the two marks that also splash; the footstep table uses the
        // first.
        GO_Character& mover = Runner(c.type, kMaterialWood, 0.55f, 0.62f, c.computer);
        mover.mWadeState = 1;
        gRandomState = StateForVariant(2);
        mover.UpdateSoundEvents(kFrame);
        // The subtraction below is unsigned and would wrap to a huge index with fewer than two
        // records.
        ASSERT_GE(mSounds.mPlaying.size(), 2u);
        // The footstep is requested first and the water step after it, so they are the last two
        // records in that order.
        const PlayingSound* step = mSounds.mPlaying[mSounds.mPlaying.size() - 2];
        const PlayingSound* wade = mSounds.NewestRecord();
        // Only one variant is drawn for both sounds. Seeded for variant 2, a cherry plays 117 for
        // the step on wood and 288 for the water.
        EXPECT_EQ(wade->mSoundId, c.base + 2) << "the step's own variant";
        EXPECT_NEAR(wade->mVolume, 0.5f * c.factor, 1e-5f);
        // Checked for the computer's meatball as well: its footstep follows the mover, but its
        // water step has no owner.
        EXPECT_EQ(wade->mOwner, nullptr);
        EXPECT_EQ(step->mOwner, c.computer ? &mover : nullptr);
    }
}

TEST_F(SoundEvents, StepsFallOnTheMarksOfTheAnimationPhase)
{
    struct Case
    {
        float before;
        float now;
        int32_t anim;
        int32_t steps;
        int32_t wades;
    };
    // A mark counts when a frame starts on or before it and ends beyond it: 0.02 to 0.10 is silent
    // and 0.10 to 0.20 steps, so a frame ending exactly on a mark does not count it twice. The
    // wrap from 0.90 to 0.05 gives nothing. Running has two further marks, inside 0.30 to 0.36 and
    // 0.80 to 0.90, which never splash and which sneaking leaves out.
    const Case cases[] = {
        {0.05f, 0.12f, kAnimRun, 1, 1},   {0.55f, 0.61f, kAnimRun, 1, 1},   {0.30f, 0.36f, kAnimRun, 1, 0},
        {0.80f, 0.90f, kAnimRun, 1, 0},   {0.10f, 0.20f, kAnimRun, 1, 1},   {0.02f, 0.10f, kAnimRun, 0, 0},
        {0.15f, 0.30f, kAnimRun, 0, 0},   {0.90f, 0.05f, kAnimRun, 0, 0},   {0.30f, 0.36f, kAnimSneak, 0, 0},
        {0.80f, 0.90f, kAnimSneak, 0, 0}, {0.05f, 0.12f, kAnimSneak, 1, 1}, {0.58f, 0.65f, kAnimSneak, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.now << " in animation " << c.anim);
        LoadedSounds();
        GO_Character& cherry = Runner(kCherry, kMaterialWood, c.before, c.now);
        cherry.mCurrentAnim = c.anim;
        cherry.mWadeState = 1;
        // The variant is left to chance here, so the counts span all four ids of the wood step and
        // of the water step.
        const int32_t steps = Requests(115, 4);
        const int32_t wades = Requests(286, 4);
        cherry.UpdateSoundEvents(kFrame);
        EXPECT_EQ(Requests(115, 4) - steps, c.steps);
        EXPECT_EQ(Requests(286, 4) - wades, c.wades);
    }

    // A whole cycle in frames of 0.04: four steps running, two sneaking.
    for (const int32_t anim : {kAnimRun, kAnimSneak})
    {
        LoadedSounds();
        GO_Character& cherry = Runner(kCherry, kMaterialWood);
        cherry.mCurrentAnim = anim;
        const int32_t steps = Requests(115, 4);
        // 25 frames of 0.04 take the phase from 0 to 1.0 without wrapping. The first mark falls in
        // the third frame, from 0.08 to 0.12.
        for (int32_t frame = 0; frame < 25; ++frame)
        {
            // The old phase has to be kept before the new one overwrites it; otherwise both would
            // be equal and no mark would ever be passed.
            cherry.mPrevAnimPhase = cherry.mAnimPhase;
            cherry.mAnimPhase = (frame + 1) * 0.04f;
            cherry.UpdateSoundEvents(kFrame);
        }
        EXPECT_EQ(Requests(115, 4) - steps, anim == kAnimRun ? 4 : 2) << "animation " << anim;
    }
}

TEST_F(SoundEvents, OnlyALivingMoverThatRanOnTheGroundThisFrameSteps)
{
    // Each entry closes a single condition on a runner that would otherwise step. The last two put
    // the material just outside both ends of the table, at -1 and at the count, where it must not
    // be used as an index.
    const std::function<void(GO_Character&)> gates[] = {
        [](GO_Character& c) { c.mOnGround = 0; },
        [](GO_Character& c) { c.mMoveRequested = 0; },
        [](GO_Character& c) { c.mHealth = 0.0f; },
        [](GO_Character& c) { c.mGroundObject = nullptr; },
        [](GO_Character& c) { c.mGroundObject->mMaterialType = -1; },
        [](GO_Character& c) { c.mGroundObject->mMaterialType = kMaterialTypeCount; },
    };
    int32_t gate = 0;
    for (const auto& close : gates)
    {
        SCOPED_TRACE(testing::Message() << "gate " << gate++);
        LoadedSounds();
        GO_Character& cherry = Runner(kCherry, kMaterialWood, 0.05f, 0.12f);
        close(cherry);
        const int32_t steps = Requests(115, 4);
        cherry.UpdateSoundEvents(kFrame);
        EXPECT_EQ(Requests(115, 4), steps);
    }

    // Fixed terrain has no body and is never the object stood on: the feet
    // hear what the centre probe found below.
    LoadedSounds();
    GO_Character& cherry = Runner(kCherry, kMaterialWood, 0.05f, 0.12f);
    GameObject terrain;
    terrain.mMaterialType = kMaterialMetal;
    cherry.mGroundObject = nullptr;
    // Metal is chosen so that the step cannot be mistaken for the wood the runner was built on:
    // one of 68 to 71 shows that the material came from the probe's owner.
    cherry.mProbeHits[0].mHit = true;
    cherry.mProbeHits[0].mOwner = &terrain;
    const int32_t metal = Requests(68, 4);
    cherry.UpdateSoundEvents(kFrame);
    EXPECT_EQ(Requests(68, 4) - metal, 1);
}

TEST_F(SoundEvents, TheGrassLoopStartsOnceOnEarthAndStopsOffTheGroundOrStandingStill)
{
    struct Case
    {
        int32_t type;
        int32_t id;
        // Added to 0.3 * 0.5 = 0.15, so the cherry's loop plays at 0.15, the kiwi's at 0.2, the
        // coconut's at 0.3 and the carrot's at 0.25.
        float extra;
    };
    const Case cases[] = {{kCherry, 17, 0.0f}, {kKiwi, 23, 0.05f}, {kCoconut, 20, 0.15f}, {kCarrot, 26, 0.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LoadedSounds();
        GO_Character& hero = Runner(c.type, kMaterialEarth);
        // A reference into the character's own channel table, so it shows the new value after each
        // update. It is -1 while no loop is held.
        int32_t& loop = hero.mSoundChannels[GO_Character::kGrassLoopChannel];
        const int32_t before = mSounds.CountPlayRequests(c.id);
        hero.UpdateSoundEvents(kFrame);
        ASSERT_GE(loop, 0);
        EXPECT_NEAR(mSounds.NewestRecord()->mVolume, 0.3f * 0.5f + c.extra, 1e-5f);
        EXPECT_EQ(mSounds.NewestRecord()->mOwner, nullptr);
        hero.UpdateSoundEvents(kFrame);
        EXPECT_EQ(mSounds.CountPlayRequests(c.id) - before, 1) << "one loop at a time";

        // A jump ends it at once, on the grass or not.
        const int32_t channel = loop;
        // The mixer channel was copied beforehand because the entry goes back to -1. Checking both
        // shows that the loop was really halted and not merely forgotten.
        hero.mOnGround = 0;
        hero.UpdateSoundEvents(kFrame);
        EXPECT_EQ(loop, -1);
        EXPECT_EQ(Mix_Playing(channel), 0);
        hero.mOnGround = 1;
        hero.UpdateSoundEvents(kFrame);
        ASSERT_GE(loop, 0) << "back on the grass, running";
        hero.mMoveRequested = 0;
        hero.UpdateSoundEvents(kFrame);
        EXPECT_EQ(loop, -1) << "standing still on the grass";
        // Two requests in all: the first start and the restart after the landing. Frames in which
        // the loop simply goes on add none.
        EXPECT_EQ(mSounds.CountPlayRequests(c.id) - before, 2);
    }

    // Other ground, and other types on earth, have no loop.
    LoadedSounds();
    GO_Character& onWood = Runner(kCherry, kMaterialWood);
    GO_Character& enemy = Runner(kMeatball, kMaterialEarth, 0.0f, 0.0f, true);
    GO_Character& pineapple = Runner(kPineapple, kMaterialEarth);
    for (GO_Character* c : {&onWood, &enemy, &pineapple})
    {
        c->UpdateSoundEvents(kFrame);
        EXPECT_EQ(c->mSoundChannels[GO_Character::kGrassLoopChannel], -1) << "type " << c->mType;
    }
}

TEST_F(SoundEvents, AStarPowerLoopsWhileItsTimerRunsWithItsStartAndEndSounds)
{
    struct Case
    {
        int32_t type;
        // Names the timer that belongs to the type, so one loop body can drive four different
        // fields through hero.*c.timer.
        float CharacterLife::*timer;
        int32_t loop;
        float volume;
        int32_t start; // -1 none
        int32_t end;
    };
    const Case cases[] = {
        {kCherry, &CharacterLife::mBurrowTimer, 964, 0.75f, -1, -1},
        {kKiwi, &CharacterLife::mTransitTimer, 305, 0.5f, 307, 306},
        {kCarrot, &CharacterLife::mCarrotStarTimer, 228, 0.99f, 230, 229},
        {kCoconut, &CharacterLife::mFlightTimer, 231, 0.5f, 233, 232},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LoadedSounds();
        GO_Character& hero = Runner(c.type, kMaterialWood);
        // Keeps footsteps and the grass loop out, so the records come from the power alone.
        hero.mMoveRequested = 0;
        int32_t& loop = hero.mSoundChannels[GO_Character::kStarLoopChannel];
        const int32_t loops = mSounds.CountPlayRequests(c.loop);
        const int32_t starts = c.start >= 0 ? mSounds.CountPlayRequests(c.start) : 0;
        const int32_t ends = c.end >= 0 ? mSounds.CountPlayRequests(c.end) : 0;
        hero.*c.timer = 5.0f;
        hero.UpdateSoundEvents(kFrame);
        // The second update would reveal a loop or start sound that is requested again on every
        // frame the timer runs.
        hero.UpdateSoundEvents(kFrame);
        ASSERT_GE(loop, 0);
        EXPECT_EQ(mSounds.CountPlayRequests(c.loop) - loops, 1);
        bool found = false;
        // The loop is searched for by id because a start sound may have been recorded after it, so
        // the newest record need not be the loop.
        for (const PlayingSound* record : mSounds.mPlaying)
        {
            if (record->mSoundId == c.loop)
            {
                found = true;
                EXPECT_NEAR(record->mVolume, c.volume, 1e-5f);
                EXPECT_EQ(record->mOwner, nullptr);
            }
        }
        EXPECT_TRUE(found);
        if (c.start >= 0)
        {
            EXPECT_EQ(mSounds.CountPlayRequests(c.start) - starts, 1);
            EXPECT_EQ(mSounds.CountPlayRequests(c.end), ends) << "no end while it runs";
        }
        // Two updates again, this time to show that the end sound belongs to the moment the timer
        // runs out and not to every frame without power.
        hero.*c.timer = 0.0f;
        hero.UpdateSoundEvents(kFrame);
        hero.UpdateSoundEvents(kFrame);
        EXPECT_EQ(loop, -1);
        // The end sound may take the channel the loop let go of.
        for (const PlayingSound* record : mSounds.mPlaying)
        {
            // A record of the loop may remain, but only with a negative channel. Asking the mixer
            // about the old channel would prove nothing if the end sound now plays there.
            EXPECT_FALSE(record->mSoundId == c.loop && record->mChannel >= 0) << "the loop was halted";
        }
        if (c.end >= 0)
        {
            EXPECT_EQ(mSounds.CountPlayRequests(c.end) - ends, 1);
            EXPECT_NEAR(mSounds.NewestRecord()->mVolume, 0.5f, 1e-5f);
        }
    }

    // A computer-controlled character hears no star power.
    LoadedSounds();
    GO_Character& enemy = Runner(kKiwi, kMaterialWood, 0.0f, 0.0f, true);
    enemy.mTransitTimer = 5.0f;
    enemy.UpdateSoundEvents(kFrame);
    EXPECT_EQ(enemy.mSoundChannels[GO_Character::kStarLoopChannel], -1);
}

TEST_F(SoundEvents, TheBurrowLoopSoundsTheCutMaterialUntilTheCuttingPauses)
{
    struct Case
    {
        int32_t material;
        int32_t id;
    };
    // Earth and soil have their own loop; the rest go by their category.
    const Case cases[] = {{kMaterialEarth, 959}, {kMaterialSoil, 959}, {kMaterialWood, 960}, {kMaterialMetal, 961},
                          {kMaterialRock, 963},  {kMaterialIce, 963}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "material " << c.material);
        LoadedSounds();
        GO_Character& cherry = Runner(kCherry, c.material);
        cherry.mMoveRequested = 0;
        // Any time left on this timer means that cutting is going on. The loop it starts follows
        // the cherry as its owner, unlike the star power's loop.
        cherry.mTerrainCutTimer = 0.3f;
        cherry.UpdateSoundEvents(kFrame);
        const int32_t loop = cherry.mSoundChannels[GO_Character::kStarFxChannel];
        ASSERT_GE(loop, 0);
        EXPECT_EQ(mSounds.NewestRecord()->mSoundId, c.id);
        EXPECT_NEAR(mSounds.NewestRecord()->mVolume, 0.95f, 1e-5f);
        EXPECT_EQ(mSounds.NewestRecord()->mOwner, &cherry);
    }

    // Through wood into metal: the wood loop goes on while the cuts follow
    // each other; a pause ends it and the next cut sounds of metal.
    LoadedSounds();
    GO_Character& cherry = Runner(kCherry, kMaterialWood);
    cherry.mMoveRequested = 0;
    int32_t& loop = cherry.mSoundChannels[GO_Character::kStarFxChannel];
    const int32_t metal = mSounds.CountPlayRequests(961);
    cherry.mTerrainCutTimer = 0.3f;
    cherry.UpdateSoundEvents(kFrame);
    cherry.mGroundObject->mMaterialType = kMaterialMetal;
    // Still above zero, so the cutting counts as unbroken. The material is looked at only when a
    // loop starts, which is why the metal now underfoot changes nothing yet.
    cherry.mTerrainCutTimer = 0.1f;
    cherry.UpdateSoundEvents(kFrame);
    EXPECT_EQ(mSounds.CountPlayRequests(961), metal);
    EXPECT_EQ(mSounds.NewestRecord()->mSoundId, 960);
    const int32_t wood = loop;
    cherry.mTerrainCutTimer = 0.0f;
    cherry.UpdateSoundEvents(kFrame);
    EXPECT_EQ(loop, -1);
    EXPECT_EQ(Mix_Playing(wood), 0);
    // With the old loop gone, this cut starts a new one, and only now is the metal under the
    // cherry heard, as 961.
    cherry.mTerrainCutTimer = 0.3f;
    cherry.UpdateSoundEvents(kFrame);
    EXPECT_GE(loop, 0);
    EXPECT_EQ(mSounds.CountPlayRequests(961) - metal, 1);
}

TEST_F(SoundEvents, TheCoconutsFlightLoopFallsSilentWhileItHovers)
{
    GO_Character& coconut = Runner(kCoconut, kMaterialWood);
    coconut.mMoveRequested = 0;
    coconut.mFlightTimer = 5.0f;
    int32_t& loop = coconut.mSoundChannels[GO_Character::kStarFxChannel];
    const int32_t requests = mSounds.CountPlayRequests(943);
    struct Frame
    {
        float speed;
        float timer;
        bool playing;
        int32_t requests;
    };
    // The rows are consecutive frames of one flight, each starting from the state the last one
    // left, and the request counts add up. The loop survives a change from 1.0 to 3.0, stops at
    // 0.2, starts again at 0.5 as the second request, and finally ends at that same speed because
    // the timer is out.
    const Frame frames[] = {{1.0f, 5.0f, true, 1}, {3.0f, 5.0f, true, 1},  {0.2f, 5.0f, false, 1},
                            {0.1f, 5.0f, false, 1}, {0.5f, 5.0f, true, 2}, {0.5f, 0.0f, false, 2}};
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(testing::Message() << "speed " << f.speed << " timer " << f.timer);
        coconut.mVelocity = VectorSet(0.0f, f.speed, 0.0f, 0.0f);
        coconut.mFlightTimer = f.timer;
        coconut.UpdateSoundEvents(kFrame);
        EXPECT_EQ(loop >= 0, f.playing);
        EXPECT_EQ(mSounds.CountPlayRequests(943) - requests, f.requests);
    }
    for (const PlayingSound* record : mSounds.mPlaying)
    {
        if (record->mSoundId == 943)
        {
            EXPECT_NEAR(record->mVolume, 0.9f, 1e-5f);
            EXPECT_EQ(record->mOwner, &coconut);
        }
    }
}

TEST_F(SoundEvents, NoMagicAnswersOnceWhenTheCountdownRunsOutForTheSlotsOwnHero)
{
    TextManager& texts = LoadedTexts();
    ScopedGlobal<TextManager*> installTexts{gTextManager, &texts};
    Player slot;
    ScopedGlobal<Player*> installSlot{gPlayers[1], &slot};
    // The sound answers in both passes; only the floating text depends on the fail animation.
    for (const bool failing : {true, false})
    {
        SCOPED_TRACE(testing::Message() << "fail animation " << failing);
        // The text manager is shared by the two passes. Clearing it makes the live count, and
        // entry 0 read below, belong to this pass.
        texts.ClearFloatingTexts();
        GO_Character& hero = Runner(kKiwi, kMaterialWood);
        hero.mMoveRequested = 0;
        hero.mPlayerIndex = 1;
        hero.mCentre = VectorSet(10.0f, 20.0f, 0.0f, 0.0f);
        hero.mCurrentAnim = failing ? kAnimSpecialFail : kAnimRun;
        slot.mCharacter = &hero;
        const int32_t before = mSounds.CountPlayRequests(64);
        // In steps of 0.125 this runs 0.3, 0.175, 0.05 and then out, so the third update plays the
        // sound and the first two stay quiet.
        mSounds.mNoMagicCountdown = 0.3f;
        hero.UpdateSoundEvents(0.125f);
        EXPECT_FLOAT_EQ(mSounds.mNoMagicCountdown, 0.175f);
        hero.UpdateSoundEvents(0.125f);
        EXPECT_EQ(mSounds.CountPlayRequests(64), before);
        hero.UpdateSoundEvents(0.125f);
        EXPECT_EQ(mSounds.CountPlayRequests(64) - before, 1);
        EXPECT_NEAR(mSounds.NewestRecord()->mVolume, 1.0f, 1e-5f);
        hero.UpdateSoundEvents(0.125f);
        hero.UpdateSoundEvents(0.125f);
        EXPECT_EQ(mSounds.CountPlayRequests(64) - before, 1) << "once";
        // The third step would overshoot to -0.075. Exactly zero shows that the countdown is
        // clamped and then rests, so later frames do not answer again.
        EXPECT_EQ(mSounds.mNoMagicCountdown, 0.0f);
        ASSERT_EQ(texts.LiveFloatingTexts(), failing ? 1 : 0);
        if (failing)
        {
            const FloatingText& text = texts.mFloatingTexts[0];
            EXPECT_EQ(std::u16string(text.mText), u"No Magic!");
            EXPECT_FLOAT_EQ(text.mPosition.x, 10.0f);
            EXPECT_FLOAT_EQ(text.mPosition.y, 20.0f + 1.5f * hero.mSize);
            EXPECT_FLOAT_EQ(text.mVelocity.y, 15.0f);
            EXPECT_FLOAT_EQ(text.mBaseScale, 0.3f);
        }
    }
    texts.ClearFloatingTexts();

    // Only the character its slot controls counts down: not another one of
    // the slot, not one of a slot outside the four, not the computer's.
    GO_Character& other = Runner(kKiwi, kMaterialWood);
    other.mPlayerIndex = 1;
    GO_Character& outside = Runner(kKiwi, kMaterialWood);
    // An index beyond the four slots has to be rejected before gPlayers is read with it.
    outside.mPlayerIndex = 7;
    GO_Character& computer = Runner(kKiwi, kMaterialWood, 0.0f, 0.0f, true);
    computer.mPlayerIndex = 1;
    // The slot points at the computer's character, so being under the computer's control is all
    // that keeps it from counting down. The same assignment makes the other character of slot 1
    // not the controlled one.
    slot.mCharacter = &computer;
    mSounds.mNoMagicCountdown = 0.3f;
    for (GO_Character* c : {&other, &outside, &computer})
    {
        c->mMoveRequested = 0;
        // One step of 0.5 is longer than the whole countdown, so a single wrongly accepted
        // character would use it up.
        c->UpdateSoundEvents(0.5f);
        EXPECT_FLOAT_EQ(mSounds.mNoMagicCountdown, 0.3f);
    }
    slot.mCharacter = nullptr;
}

TEST_F(SoundEvents, DeathAndTheEndOfAPowerStopItsLoops)
{
    struct Case
    {
        int32_t type;
        bool powerLoopStops; // when the power ends
    };
    // The carrot is the exception: letting go leaves its power loop playing, while its magic loop
    // stops like the others'.
    const Case cases[] = {{kCoconut, true}, {kKiwi, true}, {kCherry, true}, {kCarrot, false}, {kPineapple, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LoadedSounds();
        GO_Character& hero = Runner(c.type, kMaterialWood);
        hero.mMoveRequested = 0;
        int32_t& power = hero.mSoundChannels[GO_Character::kPowerLoopChannel];
        int32_t& magic = hero.mSoundChannels[GO_Character::kMagicLoopChannel];
        // The update only stops these two loops here, so the test starts them itself and puts the
        // channels into the character's table. The entry decides what is stopped, not the id, so
        // 948 serves for all types.
        power = mSounds.Play(948, 0.7f, nullptr, nullptr);
        magic = mSounds.Play(197, 0.2f, nullptr, nullptr);
        ASSERT_GE(power, 0);
        ASSERT_GE(magic, 0);
        // The power runs while it is held with magic left.
        hero.mMagic = 10.0f;
        hero.mSpecialState = 1;
        hero.UpdateSoundEvents(kFrame);
        EXPECT_GE(power, 0);
        EXPECT_GE(magic, 0);
        // Let go: the magic loop stops for every type, the power's own loop
        // for the types whose power keeps one.
        const int32_t powerChannel = power;
        // The magic stays at 10, so letting go is the only reason left for the loops to end.
        hero.mSpecialState = 0;
        hero.UpdateSoundEvents(kFrame);
        EXPECT_EQ(magic, -1);
        EXPECT_EQ(power == -1, c.powerLoopStops);
        if (c.powerLoopStops)
        {
            EXPECT_EQ(Mix_Playing(powerChannel), 0);
        }
    }

    // Magic running out ends them as letting go does.
    LoadedSounds();
    GO_Character& kiwi = Runner(kKiwi, kMaterialWood);
    kiwi.mMoveRequested = 0;
    kiwi.mSpecialState = 1;
    // The reverse case: the power is still held, but there is nothing left to feed it.
    kiwi.mMagic = 0.0f;
    int32_t& power = kiwi.mSoundChannels[GO_Character::kPowerLoopChannel];
    power = mSounds.Play(948, 0.7f, nullptr, nullptr);
    kiwi.UpdateSoundEvents(kFrame);
    EXPECT_EQ(power, -1);

    // Death stops the star loop and the power's loop even of a carrot with
    // its star power still running.
    GO_Character& carrot = Runner(kCarrot, kMaterialWood);
    carrot.mMoveRequested = 0;
    carrot.mCarrotStarTimer = 5.0f;
    carrot.mMagic = 10.0f;
    carrot.mSpecialState = 1;
    // The star loop is started by the update itself, from the timer, while the power loop is
    // planted afterwards.
    carrot.UpdateSoundEvents(kFrame);
    int32_t& star = carrot.mSoundChannels[GO_Character::kStarLoopChannel];
    int32_t& carrotPower = carrot.mSoundChannels[GO_Character::kPowerLoopChannel];
    carrotPower = mSounds.Play(948, 0.7f, nullptr, nullptr);
    ASSERT_GE(star, 0);
    ASSERT_GE(carrotPower, 0);
    const int32_t starChannel = star;
    // Timer, magic and held power all stay as they were, so both loops can end only because of the
    // death, including the power loop that letting go would spare.
    carrot.mDead = 1;
    carrot.UpdateSoundEvents(kFrame);
    EXPECT_EQ(star, -1);
    EXPECT_EQ(carrotPower, -1);
    EXPECT_EQ(Mix_Playing(starChannel), 0);
}

TEST_F(SoundEvents, TheEnemiesMovementLoopsEndWithTheirReason)
{
    struct Case
    {
        int32_t type;
        int32_t anim;
        float health;
        bool stops;
    };
    // The limits differ by one value: at health 0 the hot dog keeps its jetpack loop and loses it
    // only below zero, while the meatball's rolling loop already ends at 0. The meatball also
    // needs the roll animation; the hot dog's loop goes on in animation 0.
    const Case cases[] = {
        {kHotdog, 0, 10.0f, false},   {kHotdog, 0, 0.0f, false},    {kHotdog, 0, -1.0f, true},
        {kMeatball, kAnimRoll, 10.0f, false}, {kMeatball, 0, 10.0f, true}, {kMeatball, kAnimRoll, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " animation " << c.anim << " health " << c.health);
        LoadedSounds();
        GO_Character& enemy = Runner(c.type, kMaterialWood, 0.0f, 0.0f, true);
        enemy.mMoveRequested = 0;
        enemy.mCurrentAnim = c.anim;
        enemy.mHealth = c.health;
        const int32_t entry = c.type == kHotdog ? GO_Character::kJetpackLoopChannel : GO_Character::kEnemyLoopChannel;
        int32_t& loop = enemy.mSoundChannels[entry];
        // As with the power loops, the sound is started by hand and handed to the enemy, and the
        // update decides whether it may go on.
        loop = mSounds.Play(c.type == kHotdog ? 946 : 243, 0.5f, nullptr, nullptr);
        ASSERT_GE(loop, 0);
        enemy.UpdateSoundEvents(kFrame);
        EXPECT_EQ(loop == -1, c.stops);
    }

    // A hot dog without its jetpack has no jetpack loop either.
    LoadedSounds();
    GO_Character& hotdog = Runner(kHotdog, kMaterialWood, 0.0f, 0.0f, true);
    hotdog.mMoveRequested = 0;
    // The runner's health is still 50, so the missing jetpack alone ends the loop. The rows above
    // that keep it rely on a hot dog being built with one.
    hotdog.mHasJetpack = 0.0f;
    int32_t& loop = hotdog.mSoundChannels[GO_Character::kJetpackLoopChannel];
    loop = mSounds.Play(946, 0.35f, nullptr, nullptr);
    hotdog.UpdateSoundEvents(kFrame);
    EXPECT_EQ(loop, -1);
}
