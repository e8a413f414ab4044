// Damage and death of characters: the shield, the exit, shared health and
// its cap, rates by the frame time, the round message's cause, the death of
// heroes and enemies with the world's defeat counts; the
// early landing of a fast fall, the idle look, the falling scream and the
// float into the exit.

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/RoundMessage.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// One frame at 60 frames a second; the fixture's elapsed time, which cases with another rate must
// put back when they are done.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCheddar = 7; // an enemy type with hurt and death voices and no scream
constexpr int32_t kSoundDeathEnemy = 210;
constexpr int32_t kSoundDeathPlayer = 211;
constexpr int32_t kSoundWinTheme = 205;

// It does its work on construction, so a fixture can hold it as a member and have the assets path
// set before the members declared after it are built.
struct AssetsPath
{
    AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
};

// A running level past its first seconds with a hero's player slot, the
// loaded sounds, a particle manager, a rule set and a world of its own.
struct CharacterDamage : ::testing::Test
{
    // The body runs after all the members are built, so the globals saved by the ScopedGlobal
    // members are first set to null there and only here pointed at the fixture's own objects.
    CharacterDamage()
    {
        // Both types' definitions are loaded before any test calls Make, which builds characters
        // of these two types only.
        for (int32_t type : {kKiwi, kCheddar})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gLevel->mClock = 5.0f;
        gPlayers[0] = &player;
        gSoundManager = &sound;
        gParticleManager = &particles;
        gCurrentWorld = &theWorld;
        SetRuleset(0);
        // A fixed seed, so a test that depends on random picks, such as the idle clips, starts
        // from the same state in each run.
        gRandomState = 1;
        Globals::gElapsedTime = kFrame;
        // Characters another test left in the array would otherwise be taken for members of this
        // level; the defeat case with a second enemy shows that the other slots matter.
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
    }
    // This body runs before the members are destroyed, so the array is emptied while the
    // characters in owned still exist and never points at freed ones.
    ~CharacterDamage() override
    {
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
    }

    // A hero of player slot 0, or an enemy, with a body, in mid-level; it
    // takes the slot of gCharacters it was made for.
    GO_Character* Make(int32_t type, bool ai, int32_t slot, float x = 40.0f, float y = 30.0f)
    {
        // The new character is in gCharacters, and for a hero in the player's slot too, before the
        // assignment to owned destroys the one made earlier for the same slot. A pointer kept from
        // that earlier call is then dangling, so each case must use only what its own call
        // returned.
        auto c = std::make_unique<GO_Character>(type, slot, true);
        c->mIsAI = ai ? 1 : 0;
        // A hero belongs to player slot 0, which is why its damage also shows in
        // player.mHeroHealth; an enemy has index -1 and no slot.
        c->mPlayerIndex = ai ? -1 : 0;
        c->PlaceAt(VectorSet(x, y, 0.0f, 0.0f), 0.0f);
        if (!ai)
        {
            player.mCharacter = c.get();
        }
        gCharacters[slot] = c.get();
        owned[slot] = std::move(c);
        return gCharacters[slot];
    }

    // Counts the whole pool, so a test that wants the emitters of one event must clear the
    // particle manager first.
    int32_t ActiveEmitters() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            n += particles.mEmitters[i].mActive > 0 ? 1 : 0;
        }
        return n;
    }

    // Records of any sound in first..last.
    int32_t Records(int32_t first, int32_t last) const
    {
        int32_t n = 0;
        for (int32_t id = first; id <= last; ++id)
        {
            n += sound.CountRecords(id);
        }
        return n;
    }

    // Members are built in the order they are declared, so this one must stay ahead of the sounds
    // and the rest, which may need the assets path.
    AssetsPath assets;
    ShapeDrawingWorld world;
    Player player;
    // A reference, not an object of the fixture's own. Tests call LoadedSounds() again to start a
    // count afresh and go on reading through this member, so they rely on that call giving back
    // the same manager.
    SoundManager& sound = LoadedSounds();
    ParticleManager particles;
    World theWorld;
    // Owns the characters, while gCharacters and player.mCharacter only point at them. Declared
    // after the player, particles and world, it is destroyed before them.
    std::unique_ptr<GO_Character> owned[kMaxCharacters];
    ScopedGlobal<Player*> savedPlayer{gPlayers[0], nullptr};
    ScopedGlobal<SoundManager*> savedSound{gSoundManager, nullptr};
    ScopedGlobal<ParticleManager*> savedParticles{gParticleManager, nullptr};
    ScopedGlobal<World*> savedWorld{gCurrentWorld, nullptr};
    ScopedGlobal<float> savedElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<uint32_t> savedRandom{gRandomState, 1u};
};
} // namespace

TEST_F(CharacterDamage, ShieldExitSharedHealthRatesAndTheCauseOfDeath)
{
    struct Case
    {
        const char* what;
        bool ai;
        float health;
        float invincible;
        // 0 in normal play, 1 while floating to the exit and 2 once arrived; the cases expect both
        // 1 and 2 to keep damage off.
        int32_t exitState;
        float amount;
        int32_t kind;
        float frameTime;
        int32_t calls;
        // Whether every call returned true. A hit that the shield or the exit absorbs still
        // returns true; only a character already below 0 gives false.
        bool result;
        float healthAfter;
        int32_t cause; // -1: the killing hit names no cause
    };
    // Kinds 1 and 2 are rates: a call takes amount times frame time times 60. Acid of 1 for a
    // second is 60 calls of 1 or 30 calls of 2, so 100 falls to 40 either way, and one call at 30
    // frames a second takes 1 down to -1. Kind 9 takes the plain amount, so 30 calls leave 70. The
    // heal would reach 320 and is cut to 300.
    const Case cases[] = {
        {"the shield keeps a deadly touch off", false, 100.0f, 5.0f, 0, 500.0f, 8, kFrame, 1, true, 100.0f, -1},
        {"leaving the level gets through the shield", false, 100.0f, 5.0f, 0, 999.0f, 6, kFrame, 1, true, -899.0f, 6},
        {"nothing reaches a character in the exit", false, 100.0f, 0.0f, 1, 999.0f, 6, kFrame, 1, true, 100.0f, -1},
        {"an enemy in the exit neither", true, 50.0f, 0.0f, 2, 10.0f, 9, kFrame, 1, true, 50.0f, -1},
        {"a heal stops at 300", false, 290.0f, 0.0f, 0, -30.0f, -1, kFrame, 1, true, 300.0f, -1},
        {"acid at 60 frames a second", true, 100.0f, 0.0f, 0, 1.0f, 1, 1.0f / 60.0f, 60, true, 40.0f, -1},
        {"acid at 30 frames a second costs the same", true, 100.0f, 0.0f, 0, 1.0f, 1, 1.0f / 30.0f, 30, true, 40.0f, -1},
        {"a blow is not a rate", true, 100.0f, 0.0f, 0, 1.0f, 9, 1.0f / 30.0f, 30, true, 70.0f, -1},
        {"below 0 on entry is refused", true, -1.0f, 0.0f, 0, 5.0f, 9, kFrame, 1, false, -1.0f, -1},
        {"a rate's killing hit names its kind", false, 1.0f, 0.0f, 0, 1.0f, 2, 1.0f / 30.0f, 1, true, -1.0f, 2},
        {"kind 12 records cause 0", true, 10.0f, 0.0f, 0, 20.0f, 12, kFrame, 1, true, -10.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A value no case expects, so an untouched cause can be told from a recorded one; 0 would
        // not do, since kind 12 records it.
        gRuleset->mRoundMessage->mCause = 99;
        GO_Character* character = Make(kKiwi, c.ai, c.ai ? 4 : 0);
        // A hero's health is held both here and in the player's slot, so both start equal and both
        // are compared after the hits.
        character->mHealth = c.health;
        player.mHeroHealth = c.health;
        character->mInvincibleTimer = c.invincible;
        character->mExitState = c.exitState;
        Globals::gElapsedTime = c.frameTime;
        bool result = true;
        for (int32_t i = 0; i < c.calls; ++i)
        {
            // The call stands before the && so that it is made each time; the other way round, a
            // first false would skip the remaining hits.
            result = character->ApplyDamage(c.amount, c.kind, nullptr) && result;
        }
        Globals::gElapsedTime = kFrame;
        EXPECT_EQ(result, c.result);
        EXPECT_NEAR(character->mHealth, c.healthAfter, 1e-3f);
        if (!c.ai)
        {
            EXPECT_NEAR(player.mHeroHealth, c.healthAfter, 1e-3f) << "the slot holds the hero's health";
        }
        EXPECT_EQ(gRuleset->mRoundMessage->mCause, c.cause < 0 ? 99 : c.cause);
        player.mCharacter = nullptr;
    }
}

TEST_F(CharacterDamage, TheHitFlashVoiceAndBurnLoopFollowTheKind)
{
    GO_Character* enemy = Make(kCheddar, true, 4);
    // Longer than the 0.75 s between voices, so the first hit may speak. That hit sets the time
    // back to 0, and as no time passes before the second hit, that one stays silent.
    enemy->mHitVoiceTime = 1.0f;
    EXPECT_TRUE(enemy->ApplyDamage(1.0f, 1, nullptr));
    EXPECT_FLOAT_EQ(enemy->mHitFlashTimer, 1.8f);
    EXPECT_EQ(enemy->mRecentHitFrames, 2);
    EXPECT_EQ(sound.CountRecords(1), 1) << "the acid burn loop";
    EXPECT_GE(enemy->mSoundChannels[GO_Character::kBurnLoopChannel], 0);
    EXPECT_EQ(Records(367, 371), 1) << "a hurt voice";
    EXPECT_FLOAT_EQ(enemy->mHitVoiceTime, 0.0f);
    enemy->ApplyDamage(1.0f, 1, nullptr);
    EXPECT_EQ(sound.CountRecords(1), 1) << "one loop at a time";
    EXPECT_EQ(Records(367, 371), 1) << "the voice waits 0.75 s";
}

// Each case deals one deadly hit and checks in two stages: the voice comes with the hit itself,
// while the death, burst, death sound, counts and score come with the next UpdateCharacter.
TEST_F(CharacterDamage, DeathOfHeroesAndEnemiesAndTheDefeatCounts)
{
    struct Case
    {
        const char* what;
        bool ai;
        int32_t kind;
        bool anotherOfTheType;
        bool anotherDead;
        bool burst;
        int32_t voiceFirst; // the type's death voices
        int32_t voiceLast;
        bool voice;
        int32_t deathSound;
        bool typeDefeated;
    };
    const Case cases[] = {
        {"a hero that fell out of the level just goes", false, 6, false, false, false, 719, 727, false, kSoundDeathPlayer,
         false},
        {"a hero killed by a blow bursts", false, 9, false, false, true, 719, 727, true, kSoundDeathPlayer, false},
        {"an enemy out of the level bursts and screams", true, 6, false, false, true, 363, 366, true, kSoundDeathEnemy,
         true},
        {"another of the type alive keeps it undefeated", true, 9, true, false, true, 363, 366, true, kSoundDeathEnemy,
         false},
        {"another of the type dead too", true, 9, true, true, true, 363, 366, true, kSoundDeathEnemy, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sounds, particles and defeat counts start afresh for each case, so a count of 1 or a
        // burst of 200 emitters can only come from this victim.
        LoadedSounds();
        particles.Clear();
        theWorld.mEnemiesDefeated = 0;
        theWorld.mTypeDefeated[kCheddar] = 0;
        // The score is not reset between cases, so each one measures the gain: 100 for an enemy
        // and nothing for a hero.
        const float scoreBefore = gLevelScore;
        GO_Character* victim = Make(c.ai ? kCheddar : kKiwi, c.ai, c.ai ? 4 : 0);
        // The second enemy stands in slot 29, clear of the victim's slot 4. With it in the array
        // the type is expected to stay undefeated, whether or not its mDead is set.
        if (c.anotherOfTheType)
        {
            GO_Character* other = Make(kCheddar, true, 29, 60.0f);
            other->mDead = c.anotherDead ? 1 : 0;
        }
        player.mHeroHealth = 10.0f;
        victim->mHealth = 10.0f;
        ASSERT_TRUE(victim->ApplyDamage(c.kind == 6 ? 999.0f : 200.0f, c.kind, nullptr));
        EXPECT_EQ(victim->mDead, 0) << "death follows in the next update";
        EXPECT_EQ(Records(c.voiceFirst, c.voiceLast), c.voice ? 1 : 0);
        victim->UpdateCharacter(kFrame, 0);
        EXPECT_EQ(victim->mDead, 1);
        EXPECT_EQ(ActiveEmitters() >= 200, c.burst) << "100 juice pieces of two emitters each";
        // The death sound goes with the burst, so the hero that fell out of the level has neither,
        // nor a voice.
        EXPECT_EQ(sound.CountRecords(c.deathSound), c.burst ? 1 : 0);
        EXPECT_EQ(theWorld.mEnemiesDefeated, c.ai ? 1 : 0);
        EXPECT_EQ(theWorld.mTypeDefeated[kCheddar], c.typeDefeated ? 1 : 0);
        EXPECT_NEAR(gLevelScore - scoreBefore, c.ai ? 100.0f : 0.0f, 1e-3f);
        if (c.ai)
        {
            EXPECT_NEAR(victim->mPosition.x, -100.0f, 1e-3f) << "an enemy leaves the level";
            EXPECT_EQ(victim->mVelocity.x, 0.0f);
        }
        // The objects live on in owned until their slot is made again, so they must leave the
        // array here or the next case would find them as others of the type.
        for (int32_t slot : {0, 4, 29})
        {
            gCharacters[slot] = nullptr;
        }
        player.mCharacter = nullptr;
    }
}

TEST_F(CharacterDamage, TheIdleLookComesFirstThenOnlyRandomClipsOverStand)
{
    GO_Character* hero = Make(kKiwi, false, 0);
    player.mIdleLimit = 10.0f;
    struct Case
    {
        float idle;
        int32_t anim;
        bool look;
    };
    // With a limit of 10, an idle time of 10.05 is 0.05 s into the look and starts clip 57. At 9.9
    // the look time is held at 0 instead of going to -0.1, and at 10.2 over clip 2 the look stays
    // away.
    const Case cases[] = {{9.9f, 0, false}, {10.05f, 0, true}, {10.2f, 2, false}};
    for (const Case& c : cases)
    {
        hero->mCurrentAnim = c.anim;
        hero->mAnimPriority = 0;
        player.mIdleTime = c.idle;
        hero->UpdateIdleLook(kFrame);
        EXPECT_EQ(hero->GetCurrentAnim() == 57, c.look) << c.idle;
        EXPECT_NEAR(hero->mIdleLookTime, std::max(0.0f, c.idle - 10.0f), 1e-4f);
    }
    // Past the look, over _stand, a random idle clip now and then; never over another clip.
    int32_t started = 0;
    player.mIdleTime = 11.0f;
    // 3000 frames are 50 seconds. Clip 0, _stand, is put back on even frames and clip 1 on odd
    // ones, which gives 1500 chances for an idle clip and as many frames where none may start.
    for (int32_t frame = 0; frame < 3000; ++frame)
    {
        hero->mCurrentAnim = frame % 2 == 0 ? 0 : 1;
        hero->UpdateIdleLook(kFrame);
        const int32_t anim = hero->GetCurrentAnim();
        if (anim != 0 && anim != 1)
        {
            EXPECT_EQ(frame % 2, 0) << "only over _stand";
            EXPECT_GE(anim, 3);
            EXPECT_LE(anim, 7);
            ++started;
        }
    }
    EXPECT_GT(started, 0);
    // Fewer than 60 starts in 1500 chances is under 4 in 100, so the clips stay occasional; the
    // check above makes sure they come at all.
    EXPECT_LT(started, 60);
}

TEST_F(CharacterDamage, TheFallingScreamStartsWithNothingBelowAndStopsOnLanding)
{
    struct Case
    {
        const char* what;
        int32_t type;
        bool ai;
        float y;
        bool scream;
        bool floating;
    };
    // The two heroes differ only in height, so the scream must begin somewhere between y 14 and y
    // 12. This test draws no ground, so nothing lies below any of them.
    const Case cases[] = {
        {"a hero at y 12 screams", kKiwi, false, 12.0f, true, false},
        {"not yet at y 14", kKiwi, false, 14.0f, false, false},
        {"an enemy has no scream and floats", kCheddar, true, 12.0f, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadedSounds();
        GO_Character* faller = Make(c.type, c.ai, c.ai ? 4 : 0, 40.0f, c.y);
        faller->SetVelocity(0.0f, -20.0f, 0.0f, 0.0f);
        faller->mOnGround = 0;
        faller->mCurrentAnim = 9;
        faller->UpdateFreeFall();
        // A channel of -1 means no scream is held; 0 is a valid channel.
        EXPECT_EQ(faller->mFallVoiceChannel >= 0, c.scream);
        EXPECT_EQ(Records(728, 736), c.scream ? 1 : 0);
        EXPECT_EQ(faller->GetCurrentAnim() == 45, c.floating) << "the float pose only without a scream";
        if (c.scream)
        {
            faller->mOnGround = 1;
            faller->UpdateFreeFall();
            EXPECT_EQ(faller->mFallVoiceChannel, -1) << "a landing stops it at once";
        }
        player.mCharacter = nullptr;
    }
}

// A player falling fast onto ground close below starts its landing clip
// before touching down; ground that sinks away from the fall does not
// count as coming closer.
TEST_F(CharacterDamage, AFastFallOntoStillGroundCloseBelowLandsEarly)
{
    constexpr float kGroundTop = 10.0f;
    struct Case
    {
        const char* what;
        bool ai;
        int32_t anim;     // the clip the fall plays, at its move priority
        int32_t priority;
        float fall;       // units a second
        float height;     // of the feet above the ground
        float sink;       // the ground's speed down, units a second
        int32_t expected; // the clip afterwards
    };
    // Clip 9 is the plain fall and lands as 11; clip 12 is the stomp and lands as 13. At 12 units
    // a second a fall covers 0.2 a frame, so ground 1.5 below is under eight frames away. Each
    // case after the first changes what the early landing depends on: the ground's motion, clip,
    // speed, distance, priority or player.
    const Case cases[] = {
        {"falling at 12 onto still ground 1.5 below", false, 9, 0, 12.0f, 1.5f, 0.0f, 11},
        {"onto ground sinking at 3", false, 9, 0, 12.0f, 1.5f, 3.0f, 9},
        {"a stomp lands as a stomp", false, 12, 2, 12.0f, 1.5f, 0.0f, 13},
        {"falling at 8 is no fast fall", false, 9, 0, 8.0f, 1.5f, 0.0f, 9},
        {"ground 3 below is not close", false, 9, 0, 12.0f, 3.0f, 0.0f, 9},
        {"a busier clip is left alone", false, 9, 3, 12.0f, 1.5f, 0.0f, 9},
        {"an enemy lands when it touches down", true, 9, 0, 12.0f, 1.5f, 0.0f, 9},
    };
    // Each case falls onto a block of its own; the frame's rebuild of the
    // point grid gives a moving block's outline its motion.
    std::vector<GO_Mesh*> blocks;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Blocks are 6 wide and 10 apart, and each faller drops at the middle of its own: case 0
        // spans 10 to 16 with the faller at 13, case 1 spans 20 to 26 with it at 23.
        const float left = 10.0f + 10.0f * static_cast<float>(i);
        world.DrawPath(ShapeDrawingWorld::DenseRectangle(left, 5.0f, left + 6.0f, kGroundTop));
        blocks.push_back(world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1));
        ASSERT_NE(blocks.back(), nullptr);
    }
    // Motion needs two updates: this one takes in the outlines where they were drawn, the one
    // after the shift sees how far they moved. Sinking at 3 units a second is a shift of 0.05 in
    // one frame; a sink of 0 leaves the block still.
    world.mWater.Update();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        blocks[i]->mPosition.y -= cases[i].sink * kFrame;
    }
    world.mWater.Update();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const float x = 13.0f + 10.0f * static_cast<float>(i);
        GO_Character* faller = Make(c.ai ? kCheddar : kKiwi, c.ai, c.ai ? 4 : 0, x, kGroundTop + c.height);
        faller->SetVelocity(0.0f, -c.fall, 0.0f, 0.0f);
        faller->mOnGround = 0;
        // Sets both the clip and its priority, the two things that tell the cases with a stomp and
        // a busier clip from the plain fall.
        ASSERT_TRUE(faller->PlayAnimation(c.anim, 0.2f, -1, 1.0f, c.priority, 0.0f, 0.25f));
        faller->AnticipateLanding(kFrame);
        EXPECT_EQ(faller->GetCurrentAnim(), c.expected);
        player.mCharacter = nullptr;
    }
}

// A stomp landing early on fixed terrain is heard: the terrain has no body,
// so it is never the object stood on, and the landing takes its material
// from what the frame's ground probe found below the feet.
TEST_F(CharacterDamage, AStompLandingEarlyOnFixedTerrainAsksForItsLandingSounds)
{
    constexpr float kGroundTop = 10.0f;
    constexpr int32_t kSoundLandHeavy = 56;
    constexpr int32_t kSoundMetalImpact = 72;
    world.DrawPath(ShapeDrawingWorld::DenseRectangle(10.0f, 5.0f, 16.0f, kGroundTop));
    GO_Mesh* block = world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, kMaterialMetal, -1);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->mBody, nullptr) << "fixed terrain";
    ASSERT_EQ(block->mMaterialType, kMaterialMetal);
    // Brings the new block into the point grid, where the ground probe below has to find it.
    world.mWater.Update();

    GO_Character* faller = Make(kKiwi, false, 0, 13.0f, kGroundTop + 1.5f);
    faller->SetVelocity(0.0f, -12.0f, 0.0f, 0.0f);
    faller->mOnGround = 0;
    ASSERT_TRUE(faller->PlayAnimation(12, 0.2f, -1, 1.0f, 2, 0.0f, 0.25f));
    // The previous frame's probes saw the block below and stood on nothing.
    faller->UpdateGroundProbes(kFrame);
    // These three checks pin down the situation under test: in the air, with no object stood on,
    // yet with the block known below the feet, so its metal can only be learnt from the foot
    // surface.
    ASSERT_EQ(faller->mOnGround, 0);
    ASSERT_EQ(faller->mGroundObject, nullptr);
    ASSERT_EQ(faller->FootSurface(), block);

    // Called after the probes, so that the counts below cover AnticipateLanding alone.
    LoadedSounds();
    faller->AnticipateLanding(kFrame);
    EXPECT_EQ(faller->GetCurrentAnim(), 13) << "the stomp lands early";
    EXPECT_EQ(sound.CountPlayRequests(kSoundLandHeavy), 1) << "the heavy landing";
    EXPECT_EQ(sound.CountPlayRequests(kSoundMetalImpact), 1) << "the metal's own impact";
    player.mCharacter = nullptr;
}

TEST_F(CharacterDamage, TheExitFloatArrivesAfterItsTimeAndPlaysTheWinThemeOnce)
{
    struct Case
    {
        const char* what;
        int32_t playMode;
        float startTimer;
        float distance;
        int32_t state;
        int32_t themes;
    };
    // Arrival needs both enough time and a short distance: 1.41 s at 1.0 away is enough, while 1.0
    // s or a distance of 1.6 leaves the hero floating in state 1.
    const Case cases[] = {
        {"near and late enough arrives", 0, 1.41f, 1.0f, 2, 1},
        {"too soon keeps floating", 0, 1.0f, 1.0f, 1, 0},
        {"too far keeps floating", 0, 1.41f, 1.6f, 1, 0},
        {"no theme outside play mode 0", 2, 1.41f, 1.0f, 2, 0},
    };
    Portal* exit = new Portal();
    exit->mPosition = VectorSet(40.0f, 30.0f, 0.0f, 1.0f);
    ScopedGlobal<Portal*> theExit(gLevel->mExitPortal, exit);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadedSounds();
        gLevel->mPlayMode = c.playMode;
        GO_Character* hero = Make(kKiwi, false, 0);
        // The hero's centre, not its feet, is set at the case's distance to the side of the
        // portal, at the portal's own height.
        hero->PlaceCentreAt(VectorSet(40.0f + c.distance, 30.0f, 0.0f, 1.0f));
        hero->mExitState = 1;
        hero->mExitTimer = c.startTimer;
        hero->FloatToExit(kFrame);
        EXPECT_EQ(hero->mExitState, c.state);
        if (c.state == 2)
        {
            EXPECT_EQ(sound.CountRecords(350), 1) << "the arrival sound";
            EXPECT_NEAR(hero->mPosition.x, 40.0f, 1e-3f) << "parked in the portal";
            // The parked hero's timer runs on past the theme's moment twice over.
            for (int32_t frame = 0; frame < 120; ++frame)
            {
                hero->FloatToExit(kFrame);
            }
            EXPECT_EQ(hero->mExitState, 2);
        }
        EXPECT_EQ(sound.CountRecords(kSoundWinTheme), c.themes);
        player.mCharacter = nullptr;
    }
    // The last case leaves play mode 2 in the level, so the mode is put back.
    gLevel->mPlayMode = 0;
    delete exit;
}
