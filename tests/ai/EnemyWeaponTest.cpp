// The enemies' ranged weapons through the AI step: the ham shank's bursts,
// the wet weapons' sputter, the gates of view and line of fire, and the
// clip windows of the throws and the missile.

#include "EnemyOnFloor.h"

#include "audio/SoundManager.h"
#include "effects/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace enemy_floor;

namespace
{
constexpr int32_t kMissile = 100;
constexpr int32_t kBullet = 102;
constexpr int32_t kWedgeShot = 103;
constexpr int32_t kGorgonzolaShot = 104;
constexpr int32_t kFlame = 109;
constexpr int32_t kGunStart = 945;

struct EnemyWeapons : EnemyFight
{
};
} // namespace

// A burst sounds its start once, fires nothing in its first half second,
// then at most one bullet each 0.05 s from slightly behind the muzzle, with
// its loop from 0.5 s; the first step without a target ends it, and the next
// burst starts with its sound again.
TEST_F(EnemyWeapons, TheGunWarmsUpThenFiresPacedBulletsWithItsLoopUntilTheBurstEnds)
{
    GO_Character* ham = Shooter(kHam, 8.0f);
    const int32_t starts = sound.CountRecords(kGunStart);
    size_t bullets = 0;
    float lastShot = -1.0f;
    for (int32_t frame = 0; frame < 90; ++frame)
    {
        Step(ham);
        const std::vector<const ParticleEmitter*> shots = Shots(kBullet, ham);
        EXPECT_EQ(sound.CountRecords(kGunStart), starts + 1) << "frame " << frame;
        if (ham->mGunTime <= 0.5f)
        {
            EXPECT_TRUE(shots.empty()) << "at " << ham->mGunTime;
            EXPECT_LT(ham->mSoundChannels[GO_Character::kGunLoopChannel], 0);
            continue;
        }
        EXPECT_GE(ham->mSoundChannels[GO_Character::kGunLoopChannel], 0) << "the loop runs from 0.5 s";
        ASSERT_LE(shots.size(), bullets + 1) << "one bullet a frame at most";
        if (shots.size() == bullets)
        {
            continue;
        }
        EXPECT_TRUE(lastShot < 0.0f || ham->mGunTime - lastShot > 0.05f - 1e-4f) << "at " << ham->mGunTime;
        lastShot = ham->mGunTime;
        bullets = shots.size();
        for (const ParticleEmitter* shot : shots)
        {
            if (shot->mProjectileKind != 0.1f || shot->mOwner != ham)
            {
                ADD_FAILURE() << "a bullet of kind " << shot->mProjectileKind;
            }
        }
        // The newest bullet lies on its own way back from the muzzle, by at most 0.3 of a step.
        const ParticleEmitter* newest = nullptr;
        for (const ParticleEmitter* shot : shots)
        {
            const Vector4 back = ham->mHandsPoint - shot->mPosition;
            const float along = (back.x * shot->mVelocity.x + back.y * shot->mVelocity.y) /
                                Vector3LengthScalar(shot->mVelocity);
            const float aside = std::fabs(back.x * shot->mVelocity.y - back.y * shot->mVelocity.x) /
                                Vector3LengthScalar(shot->mVelocity);
            if (along >= -1e-3f && along <= 0.3f * Vector3LengthScalar(shot->mVelocity) + 1e-3f && aside < 1e-3f)
            {
                newest = shot;
            }
        }
        EXPECT_NE(newest, nullptr) << "a bullet starts behind the muzzle it left";
    }
    EXPECT_GE(bullets, 10u) << "a second of burst after the warm-up";
    EXPECT_LE(bullets, 21u);

    // The hero goes: the burst ends, its loop stops, and with no shot to
    // place the muzzle for, the pose puts the hand point back between the
    // hands; a new hero, a new burst.
    gCharacters[0]->ApplyDamage(1000.0f, 0, nullptr);
    const Vector4 muzzle = ham->mHandsPoint;
    Step(ham);
    EXPECT_EQ(ham->mGunTime, 0.0f);
    EXPECT_EQ(ham->mSoundChannels[GO_Character::kGunLoopChannel], -1);
    const Vector4 hands = ham->GetHandsPosition();
    EXPECT_NEAR(ham->mHandsPoint.x, hands.x, 1e-4f);
    EXPECT_NEAR(ham->mHandsPoint.y, hands.y, 1e-4f);
    EXPECT_GT(Vector3LengthScalar(ham->mHandsPoint - muzzle), 0.1f);
    Hero(kEnemyX + 8.0f);
    Step(ham);
    EXPECT_EQ(sound.CountRecords(kGunStart), starts + 2);
}

// The armed types charge in liquid to at least 1 at once and at most 4; dry
// the charge falls by 0.5 a second. The others have nothing to charge.
TEST_F(EnemyWeapons, AWetWeaponChargesFromOneToFourAndDriesHalfAUnitASecond)
{
    struct Case
    {
        int32_t type;
        bool armed;
    };
    const Case cases[] = {{kHotdog, true}, {kCheddar, true}, {kHam, true},
                          {kMeatball, false}, {kSteak, false}, {kWedge, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GO_Character* enemy = Enemy(c.type);
        EXPECT_EQ(enemy->ChargeAttack(0.1f), c.armed);
        EXPECT_FLOAT_EQ(enemy->mWeaponCharge, c.armed ? 1.0f : 0.0f);
        EXPECT_EQ(enemy->mAttackFlag, c.armed ? 1 : 0);
        enemy->ChargeAttack(1.5f);
        EXPECT_FLOAT_EQ(enemy->mWeaponCharge, c.armed ? 2.5f : 0.0f);
        enemy->ChargeAttack(9.0f);
        EXPECT_FLOAT_EQ(enemy->mWeaponCharge, c.armed ? 4.0f : 0.0f);
        // Dry, with nobody about.
        enemy->UpdateAI(0.5f);
        EXPECT_FLOAT_EQ(enemy->mWeaponCharge, c.armed ? 3.75f : 0.0f);
        enemy->UpdateAI(10.0f);
        EXPECT_FLOAT_EQ(enemy->mWeaponCharge, 0.0f);
    }
}

// A wet hot dog, ham shank or cheddar chunk sputters at its muzzle instead
// of firing: 1 + 4c pairs and 1 + 9c groups of four puffs, c 0.5 for the
// flames and the gun, 4 for the missile.
TEST_F(EnemyWeapons, AWetWeaponSputtersInsteadOfFiring)
{
    struct Case
    {
        int32_t type;
        int32_t shot;
        int32_t pairs;
        int32_t groups;
    };
    const Case cases[] = {{kHotdog, kFlame, 3, 5}, {kHam, kBullet, 3, 5}, {kCheddar, kMissile, 17, 37}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GO_Character* enemy = Shooter(c.type, 8.0f);
        enemy->ChargeAttack(4.0f);
        int32_t sputters = 0;
        for (int32_t frame = 0; frame < 150; ++frame)
        {
            int32_t before[4];
            const int32_t ids[4] = {11, 13, 31, 34};
            for (int32_t i = 0; i < 4; ++i)
            {
                before[i] = particles.mParticleRequests[ids[i]];
            }
            Step(enemy);
            const int32_t pairs = particles.mParticleRequests[11] - before[0];
            if (pairs == 0)
            {
                continue;
            }
            ++sputters;
            EXPECT_EQ(pairs, c.pairs);
            EXPECT_EQ(particles.mParticleRequests[13] - before[1], c.pairs);
            EXPECT_EQ(particles.mParticleRequests[31] - before[2], c.groups);
            EXPECT_EQ(particles.mParticleRequests[34] - before[3], c.groups);
        }
        EXPECT_GT(sputters, 0);
        EXPECT_TRUE(Shots(c.shot, enemy).empty()) << "a wet weapon fires nothing";
        EXPECT_GT(enemy->mWeaponCharge, 0.0f);
    }
}

// Off screen, or with another enemy in the line of fire, the ham shank aims
// but fires nothing. (The hot dog's flames: the whole game shows them held
// beyond their reach and through another enemy, EnemyGameTest.)
TEST_F(EnemyWeapons, TheHamShankFiresNothingOffScreenOrThroughAnAlly)
{
    struct Case
    {
        const char* name;
        int32_t onScreen;
        bool allyBetween;
        bool fires;
    };
    const Case cases[] = {
        {"in view", 1, false, true},
        {"off screen", 0, false, false},
        {"through an ally", 1, true, false},
    };
    constexpr float kDistance = 8.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        Floor();
        GO_Character* enemy = Shooter(kHam, kDistance);
        enemy->mOnScreen = c.onScreen;
        if (c.allyBetween)
        {
            Enemy(kSteak, kEnemyX + 0.5f * kDistance, kFaceLeft, 5)->mOnScreen = 1;
        }
        for (int32_t frame = 0; frame < 60; ++frame)
        {
            Step(enemy);
            enemy->mOnScreen = c.onScreen;
        }
        EXPECT_EQ(!Shots(kBullet, enemy).empty(), c.fires);
        EXPECT_EQ(enemy->mAllyInLine, c.allyBetween ? 1 : 0);
        EXPECT_EQ(enemy->mAiming, 1.0f);
    }
}

// The wedge and the gorgonzola let go only while the throw clip's time lies
// strictly between 1.45 and 1.6 and at most once a second, faster and higher
// with distance; the cheddar chunk's missile leaves only between 0.8 and 1.2
// of its fire clip, paced by its type's interval.
TEST_F(EnemyWeapons, ThrowsAndMissilesLeaveOnlyInTheirClipWindows)
{
    struct Case
    {
        int32_t type;
        int32_t shot;
        float from;
        float to;
        float distance;
    };
    const Case cases[] = {
        {kWedge, kWedgeShot, 1.45f, 1.6f, 8.0f},
        {kWedge, kWedgeShot, 1.45f, 1.6f, 16.0f},
        {kGorgonzola, kGorgonzolaShot, 1.45f, 1.6f, 8.0f},
        {kCheddar, kMissile, 0.8f, 1.2f, 8.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.distance);
        NewLevel();
        Floor();
        GO_Character* enemy = Shooter(c.type, c.distance);
        const GO_Character* hero = gCharacters[0];
        const float gap = c.type == kCheddar ? enemy->mDef->mPowerInterval : 1.0f;
        size_t count = 0;
        float clock = 0.0f;
        float last = -10.0f;
        for (int32_t frame = 0; frame < 360; ++frame)
        {
            Step(enemy);
            clock += kFrame;
            const std::vector<const ParticleEmitter*> shots = Shots(c.shot, enemy);
            if (shots.size() == count)
            {
                continue;
            }
            ASSERT_EQ(shots.size(), count + 1);
            count = shots.size();
            EXPECT_GT(enemy->mAnimTime, c.from);
            EXPECT_LT(enemy->mAnimTime, c.to);
            EXPECT_GT(clock - last, gap);
            last = clock;
            const ParticleEmitter* shot = shots.back();
            for (const ParticleEmitter* s : shots)
            {
                shot = s->mPosition.x == enemy->mHandsPoint.x && s->mPosition.y == enemy->mHandsPoint.y ? s : shot;
            }
            if (c.type == kCheddar)
            {
                EXPECT_FLOAT_EQ(shot->mProjectileKind, 2.0f);
                EXPECT_NEAR(shot->mVelocity.x, enemy->mAimDir.x * 0.5f, 1e-4f);
                continue;
            }
            // The AI's distance from its eye to the hero's chest.
            const Vector4 aim = hero->mPosition + hero->mBodyUp * (0.6f * hero->mHeight);
            const Vector4 eye = enemy->mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
            const float d = Vector3LengthScalar(aim - eye);
            const Vector4 n = Vector3Normalize(aim - eye);
            const float speed = 2.0f + 0.02f * d;
            EXPECT_NEAR(shot->mVelocity.x, enemy->mAimDir.x * speed * 0.35f, 1e-3f);
            EXPECT_NEAR(shot->mVelocity.y, enemy->mAimDir.y * speed * 0.35f, 1e-3f);
            EXPECT_NEAR(enemy->mAimDir.y - n.y, 0.01f * d, 0.03f + 1e-4f) << "thrown higher with distance";
            EXPECT_EQ(shot->mCollideMode == 2, c.type == kWedge);
        }
        EXPECT_GE(count, 2u);
    }
}
