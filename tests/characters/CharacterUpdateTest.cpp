// The character's per-frame update: the order of its steps and its early
// ends, the posing character, shared health, particle damage, level edges,
// the portal hold, hit pushes, currents and damage juice.

#include "audio/SoundManager.h"
#include "support/LoadedSounds.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/files/FileSystem.h"
#include "core/math/MathUtil.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// The particle manager reads its behaviours from the assets when it is made.
struct AssetsPath
{
    AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
};

// A running level past its first seconds with the definitions of the types
// the tests build, a player slot, a sound manager and a particle manager of
// its own; every global put back afterwards.
struct CharacterUpdate : ::testing::Test
{
    CharacterUpdate()
    {
        // Every clip, as the start-up loads them for these types: a type
        // without its animations plays none.
        for (int32_t type : {0, 1, 2, 6, 10})
        {
            LoadCharacterDefinitions(type, 1);
        }
        gLevel->mClock = 5.0f;
        // Empties every slot first, so that the fixture's own player is the only one the update
        // can find.
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            savedPlayers[i] = gPlayers[i];
            gPlayers[i] = nullptr;
        }
        gPlayers[0] = &player;
        savedSound = gSoundManager;
        gSoundManager = &sound;
        savedParticles = gParticleManager;
        gParticleManager = &particles;
    }

    // This body runs before the members are destroyed, so the globals let go of the player and
    // particle manager while both still exist. The trace and the spaceship are cleared too because
    // tests point them at their own locals.
    ~CharacterUpdate() override
    {
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            gPlayers[i] = savedPlayers[i];
        }
        gSoundManager = savedSound;
        gParticleManager = savedParticles;
        gCharacterStepTrace = nullptr;
        gLevel->mSpaceship = nullptr;
    }

    // A hero bound to player slot 0, or an enemy, with a body, in mid-level.
    std::unique_ptr<GO_Character> Make(int32_t type, bool ai, float x = 40.0f, float y = 30.0f)
    {
        auto c = std::make_unique<GO_Character>(type, ai ? 4 : 0, true);
        c->mIsAI = ai ? 1 : 0;
        c->mPlayerIndex = ai ? -1 : 0;
        c->PlaceAt(VectorSet(x, y, 0.0f, 0.0f), 0.0f);
        if (!ai)
        {
            // The slot gets a plain pointer while the returned unique_ptr owns the character. A
            // test that carries on after its hero is destroyed has to clear player.mCharacter or
            // make a new hero.
            player.mCharacter = c.get();
        }
        return c;
    }

    int32_t ActiveEmitters() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            n += particles.mEmitters[i].mActive > 0 ? 1 : 0;
        }
        return n;
    }

    // Declaration order matters: the assets path has to be set before the particle manager below
    // is built. The sound manager is only a reference to a shared one, so its records outlive a
    // single test.
    AssetsPath assets;
    ShapeDrawingWorld world;
    Player player;
    SoundManager& sound = LoadedSounds();
    ParticleManager particles;
    // The game's frame time is the one the update is handed: damage rates scale by it.
    ScopedGlobal<float> frameTime{Globals::gElapsedTime, kFrame};
    Player* savedPlayers[kPlayerCount] = {};
    SoundManager* savedSound = nullptr;
    ParticleManager* savedParticles = nullptr;
};

// One trace collects the steps of every character updated while it is installed. This picks out
// those of one character in the order they ran.
std::vector<int32_t> Steps(const CharacterStepTrace& trace, const GO_Character* c)
{
    std::vector<int32_t> steps;
    for (int32_t i = 0; i < trace.mCount; ++i)
    {
        if (trace.mCharacters[i] == c)
        {
            steps.push_back(trace.mSteps[i]);
        }
    }
    return steps;
}

// Numbers 1 to last, both included, so Upto(3) is 1, 2, 3. Comparing whole lists catches a step
// that is missing, repeated or out of order, which a check of the last step alone would not.
std::vector<int32_t> Upto(int32_t last)
{
    std::vector<int32_t> steps;
    for (int32_t s = 1; s <= last; ++s)
    {
        steps.push_back(s);
    }
    return steps;
}
} // namespace

// Each row brings about one early end and names the last step that may still run. In the particle
// row 0.005 of 400 takes 2 from a health of 1, leaving -1, so the frame ends at step 2. A health
// of exactly 0 without new damage gets as far as step 26.
TEST_F(CharacterUpdate, StepsRunInOrderAndEachEarlyEndStopsTheFrameWhereItShould)
{
    struct Case
    {
        const char* what;
        bool ai;
        int32_t flag;
        float particleDamage;
        int32_t exitState;
        float health;
        int32_t lastStep;
    };
    const Case cases[] = {
        {"a player's whole frame", false, 0, 0.0f, 0, 100.0f, 43},
        {"an enemy's whole frame", true, 0, 0.0f, 0, 100.0f, 43},
        {"menu flag ends after the timers", false, 1, 0.0f, 0, 100.0f, 6},
        {"particle damage below 0 health", true, 0, 400.0f, 0, 1.0f, 2},
        {"exit state floats to the exit", true, 0, 0.0f, 1, 100.0f, 17},
        {"a dead object stops after the body position", true, 0, 0.0f, 0, 0.0f, 26},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto character = Make(1, c.ai);
        // A second character, 20 units away and updated right after the first, shows that an early
        // end stops only the character it belongs to.
        auto other = Make(10, true, 60.0f);
        character->mParticleDamage = c.particleDamage;
        character->mExitState = c.exitState;
        character->mHealth = c.health;
        // The slot has to agree with the character, because a hero's health is taken from its slot
        // during the frame and would otherwise overwrite the row's value.
        player.mHeroHealth = c.health;
        CharacterStepTrace trace;
        gCharacterStepTrace = &trace;
        character->UpdateCharacter(kFrame, c.flag);
        other->UpdateCharacter(kFrame, 0);
        // Uninstalled before the checks, since the trace is a local of this pass and the global
        // must not outlive it.
        gCharacterStepTrace = nullptr;
        EXPECT_EQ(Steps(trace, character.get()), Upto(c.lastStep));
        EXPECT_EQ(Steps(trace, other.get()), Upto(43)) << "the next character runs its whole frame";
        player.mCharacter = nullptr;
    }
}

TEST_F(CharacterUpdate, APosingCharacterOnlyCountsItsTimersAndTurnsItsAnglesIntoItsOrientation)
{
    auto character = Make(0, false);
    // Moves the body 5 across and 3 up from where the character was placed, so that an update
    // reading the body would visibly shift the position or centre.
    dBodySetPosition(character->mBody, 45.0, 33.0, 0.0);
    character->mAngles = VectorSet(0.0f, 1.2f, 0.0f, 0.0f);
    character->mCurrentAnim = 5;
    character->mMagicFlash = 1.0f;
    const Vector4 position = character->mPosition;
    const Vector4 centre = character->mCentre;
    const float contactTime = character->mContactTime;
    for (int32_t i = 0; i < 30; ++i)
    {
        // The step of 0.016 differs on purpose from the 1/60 in the global frame time. Thirty
        // steps make 0.48 s against 0.5 s, far beyond the tolerance, so these timers must follow
        // the argument. The flash falls by 1.5 * 0.48 = 0.72 to 0.28.
        character->UpdateCharacter(0.016f, 1);
    }
    EXPECT_NEAR(character->mContactTime - contactTime, 30 * 0.016f, 1e-4f) << "timers still count";
    EXPECT_NEAR(character->mMagicFlash, 1.0f - 1.5f * 30 * 0.016f, 1e-4f);
    EXPECT_EQ(character->mPosition.x, position.x);
    EXPECT_EQ(character->mPosition.y, position.y);
    EXPECT_EQ(character->mCentre.x, centre.x) << "the body is not read";
    EXPECT_EQ(character->mCurrentAnim, 5);
    EXPECT_NEAR(dBodyGetPosition(character->mBody)[0], 45.0, 1e-9) << "nor moved";
    const Matrix4x4 expected = MatrixRotationRollPitchYawFromVector(character->mAngles);
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(character->mRotation.m[r][k], expected.m[r][k], 1e-6f);
        }
    }
}

TEST_F(CharacterUpdate, AHeroHealsOnePointASecondWithItsSlotAndAnEnemyNever)
{
    struct Case
    {
        bool ai;
        float start;
        float after;
    };
    // Sixty frames of 1/60 s make one second, so 50 becomes 51. Healing stops at 100, and a hero
    // at 0 stays there instead of coming back to life.
    const Case cases[] = {{false, 50.0f, 51.0f}, {false, 100.0f, 100.0f}, {false, 0.0f, 0.0f}, {true, 50.0f, 50.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.ai ? "enemy " : "hero ") << c.start);
        auto character = Make(0, c.ai);
        character->mHealth = c.start;
        // For an enemy the slot holds 77, a value no row uses, so any write to it would show.
        player.mHeroHealth = c.ai ? 77.0f : c.start;
        for (int32_t i = 0; i < 60; ++i)
        {
            character->UpdateCharacter(kFrame, 0);
        }
        EXPECT_NEAR(character->mHealth, c.after, 1e-3f);
        if (!c.ai)
        {
            EXPECT_NEAR(player.mHeroHealth, c.after, 1e-3f) << "the slot follows";
        }
        else
        {
            EXPECT_EQ(player.mHeroHealth, 77.0f) << "an enemy leaves the slot alone";
        }
        player.mCharacter = nullptr;
    }
}

// Damage waiting in mParticleDamage is dealt at 0.005 of its value and then cleared, so that the
// same damage isn't dealt again next frame. 400 takes 2 points: 50 becomes 48, and 1 becomes -1,
// which isn't raised to 0.
TEST_F(CharacterUpdate, ParticleDamageIsAFractionOfItAndAKillRestartsTheSpaceshipsAttack)
{
    auto enemy = Make(10, true);
    enemy->mHealth = 50.0f;
    enemy->mParticleDamage = 400.0f;
    enemy->UpdateCharacter(kFrame, 0);
    EXPECT_NEAR(enemy->mHealth, 48.0f, 1e-4f) << "0.005 of 400";
    EXPECT_EQ(enemy->mParticleDamage, 0.0f);

    GO_Mesh ship;
    // Any state but 0 would do here, as the kill is expected to put it back to 0.
    ship.mAttackState = 3;
    gLevel->mSpaceship = &ship;
    enemy->mHealth = 1.0f;
    enemy->mParticleDamage = 400.0f;
    // The contact timer counts up in a frame that gets as far as the timers, so one still at 0
    // afterwards shows that the kill ended the frame before them.
    enemy->mContactTime = 0.0f;
    enemy->UpdateCharacter(kFrame, 0);
    EXPECT_NEAR(enemy->mHealth, -1.0f, 1e-4f);
    EXPECT_EQ(ship.mAttackState, 0);
    EXPECT_EQ(enemy->mContactTime, 0.0f) << "the rest of the frame is skipped";

    // A hero's damage goes to its slot first, so the frame's health mirror
    // keeps it.
    auto hero = Make(0, false);
    hero->mHealth = 80.0f;
    player.mHeroHealth = 80.0f;
    hero->mParticleDamage = 400.0f;
    hero->UpdateCharacter(kFrame, 0);
    EXPECT_NEAR(player.mHeroHealth, 78.0f + kFrame, 1e-4f) << "2 lost, then one frame of healing";
    // An exact comparison is right because the character's health is a copy of the slot's, not a
    // second sum of the same steps.
    EXPECT_EQ(hero->mHealth, player.mHeroHealth);
}

// Near an edge the character goes back to its previous x, but no closer to the edge than 0.5. On
// the left, previous 0.2 gives 0.5 and previous 0.8 gives 0.8; the right side mirrors this from
// the level's width. A speed of -5 becomes 1, and the vertical speed is kept.
TEST_F(CharacterUpdate, TheLevelsSideEdgesSendTheCharacterBackWithAFifthOfItsSpeedReversed)
{
    struct Case
    {
        float x, previousX, vx, expectX;
    };
    const float width = gLevel->mLevX;
    const Case cases[] = {
        {0.3f, 0.2f, -5.0f, 0.5f},
        {0.3f, 0.8f, -5.0f, 0.8f},
        {width - 0.3f, width - 0.2f, 5.0f, width - 0.5f},
        {width - 0.3f, width - 0.8f, 5.0f, width - 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " previous " << c.previousX);
        auto character = Make(0, true, 10.0f, 30.0f);
        // Before the update mCentre still holds the last frame's place while the body already has
        // the new one, so setting them apart stands for a step toward the edge.
        character->mCentre.x = c.previousX;
        dBodySetPosition(character->mBody, c.x, 30.0, 0.0);
        dBodySetLinearVel(character->mBody, c.vx, 1.0, 0.0);
        character->UpdateCharacter(kFrame, 0);
        EXPECT_NEAR(character->mCentre.x, c.expectX, 1e-4f);
        EXPECT_NEAR(dBodyGetPosition(character->mBody)[0], c.expectX, 1e-4);
        EXPECT_NEAR(dBodyGetLinearVel(character->mBody)[0], -0.2 * c.vx, 1e-4);
        EXPECT_NEAR(dBodyGetLinearVel(character->mBody)[1], 1.0, 1e-4);
    }
}

TEST_F(CharacterUpdate, ThePortalExitSoundPlaysOnceWhenTheHoldEnds)
{
    auto character = Make(0, false);
    character->mTransferCooldown = 5;
    character->mPortalExitPos[0] = 70.0f;
    character->mPortalExitPos[1] = 20.0f;
    int32_t exitSounds = 0;
    int32_t endFrame = -1;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        // Comparing the count of sound 333 before and after each update finds the frame that
        // played it, whatever earlier tests left in the shared sound manager.
        const int32_t before = sound.CountRecords(333);
        character->UpdateCharacter(kFrame, 0);
        if (sound.CountRecords(333) > before)
        {
            ++exitSounds;
            endFrame = frame;
        }
        // Only the first four frames are sure to be held, as the hold may end within the fifth,
        // which is index 4.
        if (frame < 4)
        {
            EXPECT_NEAR(character->mPosition.x, 70.0f, 1e-3f) << "held at the exit";
        }
    }
    // This also guards the next check, which endFrame's starting value of -1 would pass if the
    // sound never played.
    EXPECT_EQ(exitSounds, 1);
    EXPECT_LE(endFrame, 4) << "at most five frames";
    EXPECT_EQ(character->mTransferCooldown, 0);
    player.mCharacter = nullptr;

    // With the exit point in the active camera's view the hold ends in its
    // first frame, the character put at the exit.
    Camera camera;
    camera.mViewRect = VectorSet(50.0f, 0.0f, 100.0f, 40.0f);
    ShaderPipe pipe;
    pipe.SetCamera(&camera);
    // Declared after the camera and the pipe, so it is undone first and the global never points at
    // a destroyed pipe.
    ScopedGlobal<ShaderPipe*> installPipe{gShaderPipe, &pipe};
    auto shown = Make(0, false);
    shown->mTransferCooldown = 5;
    shown->mPortalExitPos[0] = 70.0f;
    shown->mPortalExitPos[1] = 20.0f;
    shown->UpdateCharacter(kFrame, 0);
    EXPECT_EQ(shown->mTransferCooldown, 0) << "at once when the exit point is on screen";
    EXPECT_NEAR(shown->mPosition.x, 70.0f, 1e-3f);
}

// The push moves toward 0 by 1 per second, so -0.3 takes 0.3 s, about 18 frames. A hero's push
// keeps its value and its animation stays at 0.
TEST_F(CharacterUpdate, AHitPushPlaysTheHitAnimationOnAnEnemyAndDecaysWhileAHeroPlaysNothing)
{
    for (bool ai : {true, false})
    {
        SCOPED_TRACE(ai ? "enemy" : "hero");
        auto character = Make(10, ai);
        character->mHitPush = -0.3f;
        character->mCurrentAnim = 0;
        character->UpdateCharacter(kFrame, 0);
        EXPECT_EQ(character->mCurrentAnim, ai ? 33 : 0);
        float elapsed = kFrame;
        // The one-second limit is what ends the loop for the hero, whose push never reaches 0. The
        // count starts at one frame because the update above has already run.
        while (character->mHitPush != 0.0f && elapsed < 1.0f)
        {
            character->UpdateCharacter(kFrame, 0);
            elapsed += kFrame;
        }
        if (ai)
        {
            EXPECT_NEAR(elapsed, 0.3f, 1.5f * kFrame) << "decays to 0 in 0.3 s";
        }
        else
        {
            EXPECT_EQ(character->mHitPush, -0.3f) << "only an enemy reacts";
        }
        player.mCharacter = nullptr;
    }
}

// The force is the cell's sum times mass times 300, so a sum of 2 pushes twice as hard as a sum of
// 1. The position is cut to whole numbers to find the cell, row first: (40.2, 30.5) uses [30][40].
TEST_F(CharacterUpdate, CurrentsAddTheSumsOfTheirCellsAndSkipTheCherryAndCellsOutsideTheGrid)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float x, y;
        int32_t emitters;
        float expectedX; // in units of mass x 300
    };
    const Case cases[] = {
        {"one emitter", 0, 40.2f, 30.5f, 1, 1.0f},
        {"two emitters push twice as hard", 0, 40.2f, 30.5f, 2, 2.0f},
        {"the cherry feels none", 2, 40.2f, 30.5f, 2, 0.0f},
        {"outside the grid", 0, -3.5f, 30.5f, 2, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto character = Make(c.type, true);
        character->mPosition = VectorSet(c.x, c.y, 0.0f, 1.0f);
        character->mOnGround = 0;
        character->mClingState = 0;
        const int32_t cx = static_cast<int32_t>(c.x);
        const int32_t cy = static_cast<int32_t>(c.y);
        if (cx >= 0)
        {
            gGridEmitterCount[cy][cx] = c.emitters;
            gGridEmitterSumX[cy][cx] = static_cast<float>(c.emitters);
            gGridEmitterSumY[cy][cx] = 0.0f;
        }
        // Cells the other side of the grid's edge are never read.
        gGridEmitterCount[cy][0] = 2;
        // Column 0 is loaded so that an x of -3.5 wrongly brought into the grid would give a force
        // of 2 units where 0 is expected.
        gGridEmitterSumX[cy][0] = 2.0f;
        // The physics body adds up forces until its world is stepped. Clearing them first leaves
        // only what ApplyCurrents adds to be read back.
        dBodySetForce(character->mBody, 0.0, 0.0, 0.0);
        character->ApplyCurrents(kFrame);
        EXPECT_NEAR(dBodyGetForce(character->mBody)[0], c.expectedX * character->mMass * 300.0f, 1e-3);
        if (cx >= 0)
        {
            gGridEmitterCount[cy][cx] = 0;
            gGridEmitterSumX[cy][cx] = 0.0f;
        }
        // The grid is global, so the cells written here are emptied again before the next case and
        // for later tests.
        gGridEmitterCount[cy][0] = 0;
        gGridEmitterSumX[cy][0] = 0.0f;
    }
}

// The loss is the last health less the present one, and equal or higher health starts nothing. The
// count doesn't grow in proportion: a loss of 10 gives 4 emitters, while a loss of 1000 gives 100.
TEST_F(CharacterUpdate, DamageJuiceStartsEmittersByTheLossAndNoneForAHeal)
{
    struct Case
    {
        float last, now;
        int32_t emitters;
    };
    const Case cases[] = {{100.0f, 90.0f, 4}, {1100.0f, 100.0f, 100}, {50.0f, 60.0f, 0}, {50.0f, 50.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.last << " to " << c.now);
        // A new manager for each case starts with no emitters of earlier cases, so the count
        // belongs to this call alone.
        ParticleManager fresh;
        gParticleManager = &fresh;
        auto character = Make(1, true);
        character->mLastHealth = c.last;
        character->mHealth = c.now;
        character->EmitDamageJuice(kFrame);
        int32_t n = 0;
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            n += fresh.mEmitters[i].mActive > 0 ? 1 : 0;
        }
        EXPECT_EQ(n, c.emitters);
        // Puts the fixture's manager back before the local one is destroyed at the end of the
        // pass.
        gParticleManager = &particles;
    }
}
