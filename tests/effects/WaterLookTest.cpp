// The water look and the liquid sounds: the normal-map animation and the
// cross-fades, the ambience loop and the splashes that follow the liquid
// statistics, and the emitters reacting to the liquid grid, run on cells
// poured through the world update's lock.

#include "effects/WaterProcess.h"

#include "audio/SoundManager.h"
#include "core/draw/PixelRows.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/QuadTestEnv.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/LoadedSounds.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Checks the water effects in three groups. The timer tests drive a bare WaterProcess and read its
// members after each step. The sound tests write the liquid statistics straight into globals, call
// UpdateLiquidSounds and compare the sound manager's request counts before and after. The reaction
// tests fill a pool in the amount and kind textures between lock and unlock, run an emitter
// against it in the same way and then read the cells back. Much of the state is global, so the two
// fixtures install their own objects in SetUp and take them out in TearDown.
constexpr float kFrame = 1.0f / 60.0f;

TEST(WaterLookTimers, TheNormalMapStepsEverySixHundredthsAndWrapsAfterTheLastFrame)
{
    struct Case
    {
        float dt;
        int updates;
        int frame;
    };
    const Case cases[] = {
        {0.05f, 1, 0},   // not yet 0.06
        {0.025f, 3, 1},  // 0.075 after three
        {0.025f, 6, 2},  // the clock starts again at 0 after a step
        {0.061f, 39, 39},
        {0.061f, 40, 0}, // from 39 back to 0
        {0.061f, 41, 1},
    };
    for (const Case& c : cases)
    {
        // A new process for each case, so both the clock and the frame number count from zero.
        // With 0.061 a call each update passes 0.06 and steps once: 39 calls reach frame 39, the
        // 40th wraps to 0.
        WaterProcess water;
        for (int i = 0; i < c.updates; ++i)
        {
            water.UpdateTimers(c.dt);
        }
        EXPECT_EQ(water.mNormalFrame, c.frame) << c.dt << " x " << c.updates;
        EXPECT_EQ(water.mNormalFrames, 40);
    }
}

TEST(WaterLookTimers, ATileBlendsByAFifthOfATwentiethPerFrameAndNeverFadesIntoTheTileItLeft)
{
    // Seeded before the process is built, so the tiles picked are the same on every run.
    gRandomState = 1;
    WaterProcess water;
    for (int i = 0; i < WaterProcess::kSurfaceTiles; ++i)
    {
        // All tiles begin a fade together at 0, which makes the number of switches at the end
        // exact.
        water.mSurfaceBlend[i] = 0.0f;
    }
    int switches = 0;
    for (int frame = 0; frame < 400; ++frame)
    {
        // The step overwrites the target when a fade ends, so blend and target are copied first.
        // The old target is what the new source has to equal.
        float before[WaterProcess::kSurfaceTiles];
        int to[WaterProcess::kSurfaceTiles];
        for (int i = 0; i < WaterProcess::kSurfaceTiles; ++i)
        {
            before[i] = water.mSurfaceBlend[i];
            to[i] = water.mSurfaceTo[i];
        }
        water.AdvanceSurfaceFades(kFrame);
        for (int i = 0; i < WaterProcess::kSurfaceTiles; ++i)
        {
            // A running fade only grows, so a blend of exactly 0 after a step means that the fade
            // ended and a new one began.
            if (water.mSurfaceBlend[i] == 0.0f)
            {
                ++switches;
                EXPECT_EQ(water.mSurfaceFrom[i], to[i]) << "the fade goes on from where it ended";
                EXPECT_NE(water.mSurfaceTo[i], water.mSurfaceFrom[i]) << "a new tile, never the one just left";
                EXPECT_GE(water.mSurfaceTo[i], 0);
                EXPECT_LT(water.mSurfaceTo[i], WaterProcess::kSurfaceTiles);
            }
            else
            {
                // At 60 frames a second the blend gains 0.05 a frame, so a fade lasts 20 frames.
                // In 400 frames a tile switches 20 times, and 16 tiles give the 320 counted below.
                EXPECT_NEAR(water.mSurfaceBlend[i] - before[i], 0.05f, 1e-4f);
            }
        }
    }
    // Each tile changes about every 20 frames.
    EXPECT_EQ(switches, 16 * 20);
}

// A scale of 1 adds 0.02 to the blend and 0.001 to the drift, and a scale of 2 adds double. The
// drift goes 0.9995 + 0.001 = 1.0005, wraps to 0.0005, then gains 0.002 to reach 0.0025.
TEST(WaterLookTimers, TheLavaFadeAndDriftFollowTheFrameScale)
{
    gRandomState = 7;
    WaterProcess water;
    water.mLavaBlend = 0.0f;
    water.mLavaDrift = 0.9995f;
    water.AdvanceLavaFade(1.0f);
    EXPECT_NEAR(water.mLavaBlend, 0.02f, 1e-6f);
    EXPECT_NEAR(water.mLavaDrift, 0.0005f, 1e-5f) << "the drift wraps past 1";
    water.AdvanceLavaFade(2.0f);
    EXPECT_NEAR(water.mLavaBlend, 0.06f, 1e-6f);
    EXPECT_NEAR(water.mLavaDrift, 0.0025f, 1e-5f);
    // At 0.02 a frame a fade takes about 50 frames, so this run has room for some ten changes of
    // target.
    for (int frame = 0; frame < 500; ++frame)
    {
        const int to = water.mLavaTo;
        water.AdvanceLavaFade(1.0f);
        if (water.mLavaBlend == 0.0f)
        {
            EXPECT_EQ(water.mLavaFrom, to);
            EXPECT_NE(water.mLavaTo, water.mLavaFrom);
        }
    }
}

// ------------------------------------------------------------------ sounds

class LiquidSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sounds = &LoadedSounds();
        mOldSounds = gSoundManager;
        gSoundManager = sounds;
        gPlayers[0] = &mPlayer;
        mWater.mPieceMesh = &mMesh;
        gParticleMesh = &mMesh;
        gLiquidCellCount = 0.0f;
        gWaterMotion = 0.0f;
        gLavaMotion = 0.0f;
    }
    void TearDown() override
    {
        // A loop started by a test would otherwise play on in the next one, as the loaded sound
        // manager outlives the fixture.
        sounds->StopRecordedLoops();
        gSoundManager = mOldSounds;
        // The player and the mesh are members of the fixture and die with it, so the globals must
        // let go of them here.
        gPlayers[0] = nullptr;
        gParticleMesh = nullptr;
        gLiquidCellCount = gWaterMotion = gLavaMotion = 0.0f;
    }

    SoundManager* sounds = nullptr;
    SoundManager* mOldSounds = nullptr;
    Player mPlayer;
    GO_Mesh mMesh;
    WaterProcess mWater;
};

TEST_F(LiquidSounds, TheAmbienceStartsAboveFiftyCellsStopsBelowAndKeepsItsStateAtFifty)
{
    struct Step
    {
        float cells;
        bool playing;
    };
    // The steps run in order on one process, and that order is the test. The value 50 comes after
    // 30, after 51 and after 49, and each time the loop must stay as the step before left it.
    const Step steps[] = {
        {30.0f, false}, {50.0f, false}, {51.0f, true}, {50.0f, true},
        {49.0f, false}, {50.0f, false}, {80.0f, true}, {0.0f, false},
    };
    int starts = 0;
    for (const Step& s : steps)
    {
        gLiquidCellCount = s.cells;
        // Requests add up over the life of the sound manager, so only the difference across one
        // update counts.
        const int before = sounds->CountPlayRequests(109);
        mWater.UpdateLiquidSounds(kFrame);
        starts += sounds->CountPlayRequests(109) - before;
        EXPECT_EQ(sounds->mLoopOn[109] != 0, s.playing) << s.cells;
    }
    // The two rises are 50 to 51 and 50 to 80. Staying at 50 while the loop plays must not request
    // it again.
    EXPECT_EQ(starts, 2) << "started once for each rise above 50";
}

// Both motions use strict limits: up to and including 10 is silent, above 10 gives a splash, above
// 40 the big one. Between the limits water picks 106 or 107 at random, while lava plays 60.
TEST_F(LiquidSounds, SplashesFollowTheMotionThresholdsAtTheirVolumes)
{
    mPlayer.mCamera->mPosition.z = -130.0f; // (z + 180) x 0.01 = 0.5
    // Below the 50 cells that start the ambience, so the loop adds no request and the newest
    // record is the splash.
    gLiquidCellCount = 10.0f;
    struct Case
    {
        float water;
        float lava;
        int small; // 106 or 60 expected, else -1
        int big;   // 107 or 61 expected, else -1
    };
    // No case has both motions above 10. If both played, the newest record could not be matched to
    // one of the two volumes.
    const Case cases[] = {
        {5.0f, 5.0f, -1, -1},  {10.0f, 10.0f, -1, -1}, {41.0f, 0.0f, -1, 107},
        {0.0f, 41.0f, -1, 61}, {0.0f, 20.0f, 60, -1},  {20.0f, 0.0f, 106, 107},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "water " << c.water << " lava " << c.lava);
        gWaterMotion = c.water;
        gLavaMotion = c.lava;
        // The game's own generator says what the update will draw.
        const uint32_t state = gRandomState;
        // Draws ahead in the order the update draws: first the loudness part r, from 0.1 to 0.4,
        // then the coin for the small splash. A changed order of draws in the update breaks these
        // expectations.
        const float r = Random01() * 0.3f + 0.1f;
        const bool smallSplash = Random01() < 0.5f;
        // Puts the generator back, so that the update gets the same two numbers.
        gRandomState = state;
        const int counts[4] = {sounds->CountPlayRequests(106), sounds->CountPlayRequests(107),
                               sounds->CountPlayRequests(60), sounds->CountPlayRequests(61)};
        // With the clock at 0 and a step of one second the wait is surely over, since r + 0.2 is
        // at most 0.6.
        mWater.mSoundClock = 0.0f;
        mWater.UpdateLiquidSounds(1.0f); // past any r + 0.2
        EXPECT_FLOAT_EQ(mWater.mSoundClock, 0.0f) << "the clock starts again";
        const int played[4] = {sounds->CountPlayRequests(106) - counts[0], sounds->CountPlayRequests(107) - counts[1],
                               sounds->CountPlayRequests(60) - counts[2], sounds->CountPlayRequests(61) - counts[3]};
        const float v = mWater.mLiquidVolume;
        const float scale = gSfxVolume * 0.2f;
        // The volumes below are built on v, so a wrong camera loudness ends the test here instead
        // of failing each of them.
        ASSERT_FLOAT_EQ(v, 0.5f);
        if (c.water > 40.0f)
        {
            EXPECT_EQ(played[1], 1);
            // With r = 0.3 this is 0.5 x 0.5 x 0.6 = 0.15 of the scale. As r stays within 0.4, the
            // cap at 1 does not take effect here.
            EXPECT_FLOAT_EQ(sounds->NewestRecord()->mVolume, v * std::fmin(r + 0.2f, 1.0f) * 0.6f * scale);
        }
        else if (c.water > 10.0f)
        {
            // Exactly one of the two plays, so a check of 106 against the coin settles 107 as
            // well. The coin also chooses the factor: with r = 0.2 the small splash has 0.5 x 0.3
            // x 0.6 = 0.09 of the scale, the big one 0.075.
            EXPECT_EQ(played[0] + played[1], 1);
            EXPECT_EQ(played[0], smallSplash ? 1 : 0);
            EXPECT_FLOAT_EQ(sounds->NewestRecord()->mVolume,
                            v * std::fmin(r + 0.1f, 1.0f) * (smallSplash ? 0.6f : 0.5f) * scale);
        }
        else
        {
            EXPECT_EQ(played[0] + played[1], 0);
        }
        if (c.lava > 40.0f)
        {
            EXPECT_EQ(played[3], 1);
            EXPECT_EQ(played[2], 0);
            // Lava has no extra factor as water has. With r = 0.3 the big splash gets 0.5 x 0.45 =
            // 0.225 of the scale.
            EXPECT_FLOAT_EQ(sounds->NewestRecord()->mVolume, v * std::fmin(r + 0.15f, 1.0f) * scale);
        }
        else if (c.lava > 10.0f)
        {
            EXPECT_EQ(played[2], 1);
            EXPECT_EQ(played[3], 0);
            EXPECT_FLOAT_EQ(sounds->NewestRecord()->mVolume, v * std::fmin(r + 0.1f, 1.0f) * scale);
        }
        else
        {
            EXPECT_EQ(played[2] + played[3], 0);
        }
        sounds->StopRecordedLoops();
    }
}

TEST_F(LiquidSounds, TheLoudnessFollowsTheCameraDepthAndIsSilentWithTheEditorOpen)
{
    struct Case
    {
        float z;
        float volume;
    };
    // The loudness is (z + 180) x 0.01 held between 0.1 and 0.7. So -150 gives 0.3, -300 would
    // give -1.2 and is raised to 0.1, and 0 would give 1.8 and is cut to 0.7.
    const Case cases[] = {{-300.0f, 0.1f}, {-170.0f, 0.1f}, {-150.0f, 0.3f}, {-120.0f, 0.6f}, {0.0f, 0.7f}};
    for (const Case& c : cases)
    {
        mPlayer.mCamera->mPosition.z = c.z;
        mWater.UpdateLiquidSounds(kFrame);
        EXPECT_NEAR(mWater.mLiquidVolume, c.volume, 1e-5f) << c.z;
    }
    Editor editor;
    editor.mActive = true;
    ScopedGlobal<EditorState*> open(gEditorState, &editor);
    mWater.UpdateLiquidSounds(kFrame);
    // Exactly 0, below the floor of 0.1 that the camera rule keeps.
    EXPECT_EQ(mWater.mLiquidVolume, 0.0f);
    gPlayers[0] = nullptr;
    gEditor = nullptr;
    mWater.UpdateLiquidSounds(kFrame);
    EXPECT_EQ(mWater.mLiquidVolume, 0.0f) << "no player";
}

// --------------------------------------------------------------- reactions

constexpr float kWater = 100.1f;
// With cells half a unit wide the pool covers x 50 to 70 and y 20 to 30 in world units.
constexpr int kPoolLeft = 100; // a pool of still water, cells 100..139 x 40..59
constexpr int kPoolRight = 139;
constexpr int kPoolBottom = 40;
constexpr int kPoolTop = 59;
constexpr float kHeat = 10.0f;

// Holds one still pool in an otherwise empty grid, with its own level and particle manager. The
// emitter under test is not added to the manager; a test makes it with Emitter and runs it through
// React.
class LiquidReactions : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        mLevel = std::make_unique<Level>();
        gLevel = mLevel.get();
        grib = EmptyLiquidGrid();
        ASSERT_NE(grib, nullptr);
        gRandomState = 1;
        Globals::gElapsedTime = kFrame;
        // The manager found here is kept aside and put back in TearDown, which deletes the one
        // made for the test.
        mOldManager = gParticleManager;
        gParticleManager = new ParticleManager();
        mLevel->mHasLiquid = 1;
        Pour();
    }
    // The still pool, poured again through the world update's lock.
    void Pour()
    {
        // The cells may be written only between this call and the unlock.
        LockWaterGribTextures(nullptr, false);
        for (int y = kPoolBottom; y <= kPoolTop; ++y)
        {
            for (int x = kPoolLeft; x <= kPoolRight; ++x)
            {
                // In the amount texture z is the quantity of liquid, so 1 is the level from which
                // the missile test sees water boil away.
                SetTexelHalf4(grib->mAmountTex, x, y, VectorSet(0.5f, 0.5f, 1.0f, 0.0f));
                // In the kind texture x and y are the liquid's motion, z is its kind and w its
                // heat. Zero motion makes any push by an emitter show directly in the cell.
                SetTexelHalf4(grib->mKindTex, x, y, VectorSet(0.0f, 0.0f, kWater, kHeat));
            }
        }
        UnlockWaterGribTextures(false);
    }
    void TearDown() override
    {
        delete gParticleManager;
        gParticleManager = mOldManager;
        // Cleared before the level is destroyed, so the global does not point at a dead level.
        gLevel = nullptr;
        mLevel.reset();
        QuadTest::TearDown();
    }

    // The emitter's reaction, run as the world update runs it: inside its lock.
    void React(ParticleEmitter& e, int frames = 1)
    {
        LockWaterGribTextures(nullptr, false);
        // Stops once the emitter has ended itself, so a burst drop is not run again.
        for (int i = 0; i < frames && e.mActive > 0; ++i)
        {
            e.ReactToLiquid(kFrame);
        }
        UnlockWaterGribTextures(false);
    }

    // Each emitter made here shares the fixture's one line point and resets it. Only the emitter
    // made last can therefore be judged by mPoint.
    ParticleEmitter Emitter(int id, int collide, Vector4 at, Vector4 velocity)
    {
        ParticleEmitter e;
        e.mActive = 1;
        e.mId = id;
        e.mCollideMode = collide;
        e.mPosition = at;
        e.mVelocity = velocity;
        e.mSize = 1.0f;
        e.mPoint = &mPoint;
        mPoint = LinePoint{};
        return e;
    }

    WaterGrib* grib = nullptr;
    std::unique_ptr<Level> mLevel;
    ParticleManager* mOldManager = nullptr;
    LinePoint mPoint{};
};

// A point deep in the pool, and one in the dry air beside it (cells are
// half a unit).
const Vector4 kDeep = VectorSet(60.25f, 25.25f, 0.0f, 0.0f); // cell (120, 50)
// Column 40, row 50: the same height as the deep point but 60 columns left of the pool.
const Vector4 kDry = VectorSet(20.25f, 25.25f, 0.0f, 0.0f);

TEST_F(LiquidReactions, EachKindOfEmitterReactsByItsIdAndCollisionWhileItIsWet)
{
    struct Case
    {
        int id;
        int collide;
        Vector4 at;
        float inLiquid;
        int removal;
        float speedFactor; // after one frame
        bool heated;       // the heat of the cell rose
        // This is 1 in every wet row, even where nothing else happens, and 0 in the dry ones.
        float touched;
    };
    const Vector4 go = VectorSet(0.5f, 0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        // Without collision only the splash and sliding drops react.
        {100, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {102, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {104, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {109, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {116, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {121, 0, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        // Missiles and bombs get mInLiquid; missiles heat the water.
        {100, 1, kDeep, 1.0f, 0, 1.0f, true, 1.0f},
        {101, 1, kDeep, 1.0f, 0, 1.0f, true, 1.0f},
        {103, 1, kDeep, 1.0f, 0, 1.0f, true, 1.0f},
        {104, 1, kDeep, 0.3f, 0, 1.0f, false, 1.0f},
        {159, 1, kDeep, 0.3f, 0, 1.0f, false, 1.0f},
        // Flames are struck and boil it, never counted as in it.
        {109, 1, kDeep, 0.0f, 10, 1.0f, true, 1.0f},
        {116, 1, kDeep, 0.0f, 10, 1.0f, true, 1.0f},
        // Shots slow by 9 % a frame; the hot ones heat it.
        {102, 1, kDeep, 0.0f, 0, 0.91f, false, 1.0f},
        {123, 1, kDeep, 0.0f, 0, 0.91f, false, 1.0f},
        {121, 1, kDeep, 0.0f, 0, 0.91f, true, 1.0f},
        {117, 1, kDeep, 0.0f, 0, 0.91f, true, 1.0f},
        // Anything else, and anything dry, is left alone.
        {130, 1, kDeep, 0.0f, 0, 1.0f, false, 1.0f},
        {100, 1, kDry, 0.0f, 0, 1.0f, false, 0.0f},
        {109, 1, kDry, 0.0f, 0, 1.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " collide " << c.collide << " x " << c.at.x);
        // The missiles and flames change the cells, so the pool is made new or the heat would
        // carry over into the next case.
        Pour();
        ParticleEmitter e = Emitter(c.id, c.collide, c.at, go);
        React(e);
        EXPECT_FLOAT_EQ(e.mInLiquid, c.inLiquid);
        EXPECT_FLOAT_EQ(e.mTouchedLiquid, c.touched);
        EXPECT_EQ(mPoint.mRemoval, c.removal);
        EXPECT_NEAR(e.mVelocity.x, 0.5f * c.speedFactor, 1e-5f);
        const Cells s4(grib->mKindTex);
        // The margin of 0.1 is well above the rounding of a half float, whose steps near 10 are
        // about 0.008. For the dry cases the same pool cell is read, to show that it was left
        // alone.
        EXPECT_EQ(s4.At(120, 50).w > kHeat + 0.1f, c.heated) << s4.At(120, 50).w;
    }
}

TEST_F(LiquidReactions, ABulletSlowsEachFrameUntilItIsStruckBelowAHundredth)
{
    ParticleEmitter e = Emitter(102, 1, kDeep, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    int frames = 0;
    // The frame limit ends the loop if the bullet is never struck.
    while (mPoint.mRemoval == 0 && frames < 100)
    {
        const float before = e.mVelocity.x;
        React(e);
        ++frames;
        EXPECT_NEAR(e.mVelocity.x, before * 0.91f, 1e-6f);
        // The strike falls in the very frame in which the speed drops below 0.01, not one later.
        // After 48 frames it is still 0.0108, after 49 it is 0.0098.
        EXPECT_EQ(mPoint.mRemoval != 0, e.mVelocity.x < 0.01f);
    }
    // 0.91^n < 0.01 first at n = 49.
    EXPECT_EQ(frames, 49);
    EXPECT_EQ(mPoint.mRemoval, 10);
}

TEST_F(LiquidReactions, AMissileHeatsAndEvaporatesItsSevenCellBoxEveryFrameInside)
{
    ParticleEmitter e = Emitter(100, 1, kDeep, VectorSet(0.2f, 0.0f, 0.0f, 0.0f));
    React(e);
    // Copied before the second pass changes the texture, so that both states can be compared
    // below.
    const Cells once(grib->mKindTex);
    const Cells amountOnce(grib->mAmountTex);
    React(e);
    const Cells twice(grib->mKindTex);
    // The box reaches three cells to each side, columns 117 to 123. Its heat goes from 10 to 16
    // and then 22, so the rise is the same in the middle and at the edge.
    for (int dx : {-3, 0, 3})
    {
        EXPECT_NEAR(once.At(120 + dx, 50).w, kHeat + 6.0f, 0.05f) << dx;
        EXPECT_NEAR(twice.At(120 + dx, 50).w, kHeat + 12.0f, 0.05f) << dx;
    }
    for (int dx : {-4, 4})
    {
        EXPECT_NEAR(twice.At(120 + dx, 50).w, kHeat, 0.01f) << "outside the box " << dx;
    }
    EXPECT_LT(amountOnce.At(120, 50).z, 1.0f) << "some of the water boiled away";
    EXPECT_FLOAT_EQ(e.mInLiquid, 1.0f);
}

// The first block covers columns 123 to 125 and rows 47 to 49, the second columns 121 to 123 and
// rows 48 to 50. Column 123 in rows 48 and 49 lies in both and is pushed twice.
TEST_F(LiquidReactions, ASlidingDropStirsStillLiquidAndLosesSpeedAndAlpha)
{
    // Cell (124, 48); half a step back along the motion is cell (122, 49).
    ParticleEmitter e = Emitter(141, 0, VectorSet(62.25f, 24.25f, 0.0f, 0.0f), VectorSet(2.0f, -1.0f, 0.0f, 0.0f));
    e.mColor.w = 1.0f;
    React(e);
    const Cells s4(grib->mKindTex);
    // Each pass pushes its 3 x 3 cells by 1 % of the drop's velocity.
    EXPECT_NEAR(s4.At(124, 48).x, 0.02f, 1e-3f) << "the first block only";
    EXPECT_NEAR(s4.At(124, 48).y, -0.01f, 1e-3f);
    EXPECT_NEAR(s4.At(122, 49).x, 0.02f, 1e-3f) << "the second block only";
    EXPECT_NEAR(s4.At(123, 48).x, 0.04f, 1e-3f) << "in both blocks";
    EXPECT_NEAR(s4.At(126, 48).x, 0.0f, 1e-6f) << "outside both blocks";
    EXPECT_NEAR(s4.At(120, 50).x, 0.0f, 1e-6f) << "outside both blocks";
    // Half floats near 100 lie 0.0625 apart, so the stored kind can differ from 100.1 by a few
    // hundredths.
    EXPECT_NEAR(s4.At(124, 48).z, kWater, 0.05f) << "the kind stays";
    EXPECT_NEAR(s4.At(124, 48).w, kHeat, 0.01f) << "the heat stays";
    // Speed and alpha both keep 95 % after one frame, however many blocks were pushed.
    EXPECT_NEAR(e.mVelocity.x, 2.0f * 0.95f, 1e-6f);
    EXPECT_NEAR(e.mVelocity.y, -0.95f, 1e-6f);
    EXPECT_NEAR(e.mColor.w, 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ(e.mTouchedLiquid, 1.0f);
}

TEST_F(LiquidReactions, ASplashDropBurstsWhenTheCellAboveIsDryAndStaysSmallBelowTheSurface)
{
    struct Case
    {
        int id;
        Vector4 at;
        bool bursts;
        float size;
    };
    // Two separate rules: a drop in liquid shrinks to a quarter, and a dry cell above bursts it.
    // The deep drops in row 50 have water in row 51 and only shrink. At y 29.75, row 59, both
    // rules apply. Id 141 does not burst even in dry air.
    const Case cases[] = {
        {119, kDeep, false, 0.25f},
        {120, kDeep, false, 0.25f},
        // The top row of the pool: the cell above is dry.
        {119, VectorSet(60.25f, 29.75f, 0.0f, 0.0f), true, 0.25f},
        {120, kDry, true, 1.0f}, // dry all round: bursts, its size untouched
        {141, kDry, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.at.x << ", " << c.at.y);
        ParticleEmitter e = Emitter(c.id, 0, c.at, Vector4{});
        React(e);
        EXPECT_EQ(e.mActive == 0, c.bursts);
        EXPECT_FLOAT_EQ(e.mSize, c.size);
    }
}
} // namespace
