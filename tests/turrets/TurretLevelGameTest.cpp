// The generated turret level played whole: with its lever on, the guns open,
// sweep onto the hero and fire (the electro gun its arc, the laser gun its
// bolts) and the disruptor holds the paired portals, with frames that
// allocate nothing; with the lever turned off by the hero's use key every
// base closes once its top has turned home and the portals are let go.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "world/Level.h"

#include "core/input/InputSource.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kBolt = 121;

GO_Mesh* Part(int32_t turret, int32_t part)
{
    return MeshByUid(TurretUid(turret, part));
}

Portal* PairedPortal(int32_t k)
{
    return dynamic_cast<Portal*>(MeshByUid(kTurretPortals[k]));
}

bool BoltsFrom(const GO_Mesh* top)
{
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        const ParticleEmitter& e = gParticleManager->mEmitters[i];
        if (e.mActive > 0 && e.mId == kBolt && e.mSource == top)
        {
            return true;
        }
    }
    return false;
}

// How far the top's aim is turned from the hero, radians.
float AimOffHero(const GO_Mesh* top)
{
    const GO_Character* hero = gPlayers[0]->mCharacter;
    const Vector4 aim = DirectionFromAngle(top->mAngles.z);
    const Vector4 to = Vector3Normalize(VectorSet(hero->mCentre.x - top->mPosition.x,
                                                  hero->mCentre.y - top->mPosition.y, 0.0f, 0.0f));
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, aim.x * to.x + aim.y * to.y)));
}
} // namespace

TEST(TurretLevelGame, OnTheLeversChannelTheGunsTrackAndFireAndTheDisruptorHoldsThePortalsUntilItGoesOff)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LogCapture log;
    LaunchStoryLevel(kTurretLevelWorld, kTurretLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    for (const std::string& line : log.Lines())
    {
        EXPECT_NE(line[0], '1') << "the level loads whole: " << line;
    }
    for (int32_t turret = 0; turret < 3; ++turret)
    {
        for (int32_t part = 0; part < 2; ++part)
        {
            ASSERT_NE(Part(turret, part), nullptr) << "turret " << turret << " part " << part;
        }
    }
    GO_Mesh* electro = Part(kTurretElectro, 1);
    GO_Mesh* laser = Part(kTurretLaser, 1);
    GO_Mesh* disruptor = Part(kTurretDisruptor, 1);
    ASSERT_NE(PairedPortal(0), nullptr);
    ASSERT_NE(PairedPortal(1), nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);

    // The bases open, the guns sweep onto the hero and fire.
    bool arc = false;
    bool bolts = false;
    const int32_t frames = RunUntil(600, [&] {
        arc = arc || (electro->mBeamFiring == 1 && electro->mArc != nullptr);
        bolts = bolts || BoltsFrom(laser);
        return arc && bolts;
    });
    EXPECT_LT(frames, 600) << "both guns fired";
    // The laser's top settles on the hero within a second; the hero, under
    // fire, has less than two.
    EXPECT_LT(RunUntil(60, [&] { return AimOffHero(laser) < 0.05f; }), 60) << "the laser's top settled";
    EXPECT_TRUE(arc);
    EXPECT_TRUE(bolts);
    for (int32_t turret = 0; turret < 3; ++turret)
    {
        ASSERT_NE(Part(turret, 0), nullptr) << "turret " << turret << " stands";
        ASSERT_NE(Part(turret, 1), nullptr) << "turret " << turret << " has its top";
        EXPECT_EQ(Part(turret, 0)->mPicObjectFrame, 15) << "turret " << turret << " is open";
        EXPECT_EQ(Part(turret, 1)->mHidden, 0);
    }
    EXPECT_EQ(laser->mTarget, gPlayers[0]->mCharacter);
    EXPECT_LT(AimOffHero(laser), 0.1f) << "the laser's top turned toward the hero";
    EXPECT_LT(AimOffHero(electro), 0.1f) << "and the electro gun's";
    EXPECT_NE(laser->mSoundChannels[GO_Mesh::kSoundTurnLoop], -1);
    for (int32_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(PairedPortal(k)->mDisrupted, 1) << "portal " << k;
        EXPECT_EQ(PairedPortal(k)->mDisruptor, disruptor);
    }
    EXPECT_EQ(gLevel->mExitPortal->mDisrupted, 0) << "the exit is out of reach";

    // Warm frames of turrets at work allocate nothing.
    RunGameFrames(10);
    AllocationWatch watch(true);
    RunGameFrames(20);
    EXPECT_EQ(watch.Count(), 0) << "turret frames allocated" << watch.Sources();

    // The hero, still standing under the guns' fire, turns the lever over
    // its head off: the tops turn home, the bases close behind them.
    const GO_Character* hero = gPlayers[0]->mCharacter;
    const GO_Mesh* handle = MeshByUid(kTurretLever + 1);
    ASSERT_NE(handle, nullptr);
    ASSERT_GT(hero->mHealth, 0.0f) << "the hero lives to reach the lever";
    EXPECT_EQ(hero->mNearestLever, handle) << "the lever is in the hero's reach";
    PressUse(keys);
    const int32_t closing = RunUntil(900, [] {
        for (int32_t turret = 0; turret < 3; ++turret)
        {
            if (Part(turret, 0)->mPicObjectFrame != 0)
            {
                return false;
            }
        }
        return true;
    });
    EXPECT_LT(closing, 900) << "every base closed";
    for (int32_t turret = 0; turret < 3; ++turret)
    {
        const GO_Mesh* base = Part(turret, 0);
        const GO_Mesh* top = Part(turret, 1);
        EXPECT_EQ(top->mHidden, 1);
        EXPECT_LT(std::fabs(SignedAngleBetween(base->mAngles.z, top->mAngles.z)), 0.1f) << "turret " << turret;
    }
    EXPECT_EQ(electro->mBeamFiring, 0);
    EXPECT_EQ(electro->mSoundChannels[GO_Mesh::kSoundFireLoop], -1);
    EXPECT_EQ(laser->mSoundChannels[GO_Mesh::kSoundTurnLoop], -1);
    for (int32_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(PairedPortal(k)->mDisrupted, 0) << "portal " << k;
        EXPECT_EQ(PairedPortal(k)->mDisruptor, nullptr);
    }
    EXPECT_EQ(handle->mElectricState, -1.0f) << "the lever is off";
    SetInputSource(nullptr);
}
