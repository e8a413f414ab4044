// The enemies that fight by contact, through the AI step: the meatball's
// roll (its start, its speed, its end and its strike) and the steak's punch
// combo (the choice of punch, the blows and the moves that go with them).

#include "EnemyOnFloor.h"

#include "characters/CharacterDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace enemy_floor;

namespace
{
enum Anim : int32_t
{
    kStand = 0,
    kHitForward = 33,
    kHitBackward = 34,
    kRollStart = 64,
    kRoll = 65,
    kJab = 66,
    kHook = 67,
    kQuickHook = 68,
    kUppercut = 69,
};

struct EnemyMelee : EnemyFight
{
    // A meatball facing +x, rolling at full speed with the hero 6 in front.
    GO_Character* RollingMeatball()
    {
        Hero(kEnemyX + 6.0f);
        GO_Character* meatball = Enemy(kMeatball);
        for (int32_t frame = 0; frame < 120 && meatball->mCurrentAnim != kRoll; ++frame)
        {
            Step(meatball);
        }
        EXPECT_EQ(meatball->mCurrentAnim, kRoll);
        return meatball;
    }
    // Moves a character to stand at x, as its ground probes find it.
    static void MoveTo(GO_Character* c, float x, float lift = 0.0f)
    {
        c->PlaceAt(VectorSet(x, kFloorTop + 0.1f + lift, 0.0f, 1.0f), 0.0f);
        c->UpdateGroundProbes(kFrame);
    }
    // A steak already boxing the hero (its first punch thrown from where
    // no fist reaches), then playing the punch with the hero at heroDx.
    // A hero on a step of 2 stands up near the steak's eye.
    GO_Character* SteakPlaying(int32_t punch, float heroDx, bool onStep = false)
    {
        GO_Character* hero = Hero(kEnemyX + 6.0f);
        GO_Character* steak = Enemy(kSteak);
        Step(steak);
        EXPECT_EQ(steak->mAiming, 1.0f);
        EXPECT_EQ(hero->mHitCooldown, 0.0f);
        PutOn(hero, kEnemyX + heroDx, onStep);
        steak->PlayAnimation(punch, 0.1f, 0, 1.3f, 0, 0.0f, 0.25f);
        return steak;
    }
    void PutOn(GO_Character* hero, float x, bool onStep)
    {
        if (onStep)
        {
            ASSERT_NE(Block(x - 1.0f, kFloorTop - 1.0f, x + 1.0f, kFloorTop + 2.0f), nullptr);
        }
        MoveTo(hero, x, onStep ? 2.0f : 0.0f);
    }
    static Vector4 Flat(Vector4 v)
    {
        return VectorSet(v.x, v.y, 0.0f, 0.0f);
    }
};
} // namespace

// A roll starts only with the hero seen in front and standing on a floor
// flat enough to stand on: a hop of 15 into the roll clip. A hero on a steep
// ramp is held as the target but rolled at only once it stands on a floor.
TEST_F(EnemyMelee, ARollStartsWithAHopOnlyAtAHeroSeenInFrontOnAFloor)
{
    struct Case
    {
        const char* name;
        float heroDx;
        bool onRamp;
        bool starts;
    };
    const Case cases[] = {
        {"in front on the floor", 6.0f, false, true},
        {"behind", -6.0f, false, false},
        {"in front on a steep ramp", 3.0f, true, false},
    };
    // The ramp rises 1.2 a unit from under the meatball: its normal's y is
    // 0.64, too steep to stand on.
    const float rampLeft = kEnemyX;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        Floor();
        GO_Character* hero = Hero(kEnemyX + c.heroDx);
        if (c.onRamp)
        {
            world.DrawPath(ShapeDrawingWorld::DensePolygon({VectorSet(rampLeft, kFloorTop, 0.0f, 0.0f),
                                                            VectorSet(rampLeft + 4.0f, kFloorTop, 0.0f, 0.0f),
                                                            VectorSet(rampLeft + 4.0f, kFloorTop + 4.8f, 0.0f, 0.0f)}));
            ASSERT_NE(world.mPage->CreateLineObject(world.mPath, nullptr, kMeshStatic, 4.0f, -1, -1), nullptr);
            const float x = kEnemyX + c.heroDx;
            MoveTo(hero, x, (x - rampLeft) * 1.2f);
            ASSERT_NE(hero->mOnGround, 0) << "it stands on the ramp";
        }
        GO_Character* meatball = Enemy(kMeatball);
        Step(meatball);
        EXPECT_EQ(meatball->mCurrentAnim == kRollStart, c.starts);
        EXPECT_EQ(meatball->mVelocity.y == 15.0f, c.starts);
        EXPECT_FLOAT_EQ(meatball->mHitCooldown, c.starts ? 0.1f : 0.0f);
        EXPECT_EQ(meatball->mAiming, 1.0f) << "it holds the hero as its target";
    }
}

// Rolling, it keeps speed 45 while it sees the hero and slows by a tenth a
// step once it does not; below 10 the roll ends and it turns to the hero.
// Rolling off more than 8 above the ground ends it at once.
TEST_F(EnemyMelee, ARollKeepsItsSpeedInSightSlowsOutOfSightAndEnds)
{
    GO_Character* meatball = RollingMeatball();
    Step(meatball);
    EXPECT_FLOAT_EQ(meatball->mVelocity.x, 45.0f);
    EXPECT_FLOAT_EQ(meatball->mHitCooldown, 0.1f);
    MoveTo(gCharacters[0], kEnemyX - 6.0f);
    float expected = 45.0f;
    while (expected >= 10.0f)
    {
        ASSERT_EQ(meatball->mCurrentAnim, kRoll);
        Step(meatball);
        expected *= 0.9f;
        EXPECT_NEAR(meatball->mVelocity.x, expected, 1e-3f);
    }
    EXPECT_EQ(meatball->mCurrentAnim, kStand);
    EXPECT_GT(meatball->mFacing, 0.0f) << "turned toward the hero behind it";

    NewLevel();
    Floor();
    meatball = RollingMeatball();
    MoveTo(meatball, kEnemyX, 12.0f);
    Step(meatball);
    EXPECT_GT(meatball->mAltitude, 8.0f);
    EXPECT_EQ(meatball->mCurrentAnim, kStand);
}

// A strike knocks the hero up and away, gives it 0.25 s without another
// strike and deals (10 - the meatball's defence) x (speed + 5) x 0.2 x f of
// kind 9; a hero with star power costs the meatball 200.
TEST_F(EnemyMelee, ARollStrikeKnocksTheHeroAwayAndHurtsItOnce)
{
    for (const bool star : {false, true})
    {
        SCOPED_TRACE(star ? "star power" : "plain hero");
        NewLevel();
        Floor();
        GO_Character* meatball = RollingMeatball();
        GO_Character* hero = gCharacters[0];
        MoveTo(hero, kEnemyX + 2.0f);
        hero->mBurrowTimer = star ? 5.0f : 0.0f;
        const float heroHealth = hero->mHealth;
        const float meatballHealth = meatball->mHealth;
        const Vector4 d1 = Vector3Normalize(Flat(hero->mPosition - meatball->mPosition));
        const Vector4 d2 = Vector3Normalize(Flat(hero->mCentre - meatball->mCentre));
        Step(meatball);
        const float f = 1.0f - (1.0f - std::fabs(d1.x)) * (1.0f - std::fabs(d1.x));
        const float defence = meatball->mDef->mDefense;
        EXPECT_NEAR(heroHealth - hero->mHealth, std::clamp(10.0f - defence, 0.0f, 10.0f) * 50.0f * 0.2f * f, 1e-2f);
        EXPECT_FLOAT_EQ(hero->mHitCooldown, 0.25f);
        EXPECT_EQ(hero->mOnGround, 0);
        const float s = std::clamp((std::fabs(d2.x) + 0.2f) * 45.0f * 0.9f + 10.0f, 0.0f, 40.5f);
        const Vector4 up = Vector3Normalize(d1 + VectorSet(0.0f, 1.2f, 0.0f, 0.0f));
        EXPECT_NEAR(hero->mVelocity.x, up.x * s / (0.2f * hero->mSize + 0.7f), 1e-2f);
        EXPECT_NEAR(hero->mVelocity.y, up.y * s / (0.2f * hero->mSize + 0.7f), 1e-2f);
        EXPECT_EQ(meatballHealth - meatball->mHealth, star ? 200.0f : 0.0f);
        // Still within its cooldown: no second strike.
        const float afterStrike = hero->mHealth;
        Step(meatball);
        EXPECT_EQ(hero->mHealth, afterStrike);
    }
}

// Within 4 the combo opens with the uppercut; farther, the punch is drawn
// by facing: +x 40/40/20 quick hook, hook, jab; -x 60/20/20 jab, quick hook,
// hook.
TEST_F(EnemyMelee, TheSteakOpensWithTheUppercutNearAndDrawsItsPunchByFacing)
{
    struct Case
    {
        const char* name;
        float heroDx;
        bool onStep;
        int32_t trials;
        std::map<int32_t, float> shares;
    };
    const Case cases[] = {
        {"near", 2.0f, true, 20, {{kUppercut, 1.0f}}},
        {"facing +x", 6.5f, false, 500, {{kQuickHook, 0.4f}, {kHook, 0.4f}, {kJab, 0.2f}}},
        {"facing -x", -6.5f, false, 500, {{kJab, 0.6f}, {kQuickHook, 0.2f}, {kHook, 0.2f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        Floor();
        PutOn(Hero(kEnemyX + c.heroDx), kEnemyX + c.heroDx, c.onStep);
        GO_Character* steak = Enemy(kSteak, kEnemyX, c.heroDx > 0.0f ? kFaceRight : kFaceLeft);
        std::map<int32_t, int32_t> counts;
        for (int32_t trial = 0; trial < c.trials; ++trial)
        {
            steak->PlayAnimation(kStand, 0.1f, -1, 1.0f, 0, 0.0f, 0.25f);
            steak->UpdateAI(kFrame);
            ++counts[steak->mCurrentAnim];
        }
        for (const auto& [anim, count] : counts)
        {
            ASSERT_TRUE(c.shares.count(anim) != 0) << "drew " << anim;
            EXPECT_NEAR(static_cast<float>(count) / c.trials, c.shares.at(anim), 0.06f) << anim;
        }
    }
}

// A blow that lands: the target flies off along the blow, can be struck
// again only after 0.5 x d.y + 0.15 s, plays the hit clip for the side it
// faces and takes (10 - its defence) x base x 0.1 of kind 9.
TEST_F(EnemyMelee, EachPunchLandsItsOwnDamageAndKnockBack)
{
    struct Case
    {
        int32_t punch;
        float base;
        bool leftHand;
        float heroFacing;
        int32_t heroClip;
    };
    const Case cases[] = {
        {kUppercut, 80.0f, true, kFaceLeft, kHitBackward},
        {kJab, 50.0f, false, kFaceLeft, kHitBackward},
        {kQuickHook, 50.0f, true, kFaceRight, kHitForward},
        {kHook, 100.0f, true, kFaceRight, kHitForward},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.punch);
        NewLevel();
        Floor();
        GO_Character* steak = SteakPlaying(c.punch, 2.5f);
        GO_Character* hero = gCharacters[0];
        hero->SetFacing(c.heroFacing, true);
        const float health = hero->mHealth;
        Step(steak);
        ASSERT_EQ(steak->mCurrentAnim, c.punch);
        const Vector4 fist = c.leftHand ? steak->mLeftHandPoint : steak->mRightHandPoint;
        Vector4 d = Vector3Normalize(Flat(hero->mCentre - fist));
        d.y = std::max(d.y, 0.1f);
        EXPECT_NEAR(hero->mHitCooldown, 0.5f * d.y + 0.15f, 1e-4f);
        d = Vector3Normalize(d);
        EXPECT_NEAR(hero->mVelocity.x, d.x * ((1.0f - d.y) * 5.0f + 30.0f), 1e-3f);
        EXPECT_NEAR(hero->mVelocity.y, d.y * ((1.0f - d.y) * 5.0f + 30.0f), 1e-3f);
        EXPECT_NEAR(health - hero->mHealth, (10.0f - hero->mDef->mDefense) * c.base * 0.1f, 1e-3f);
        EXPECT_EQ(hero->mCurrentAnim, c.heroClip);
    }
}

// The steak jumps with the uppercut between its clip times 0.2 and 0.24,
// lunges at a target 5 or more away between 0.2 and 0.4 of the hook and
// otherwise stands on the ground.
TEST_F(EnemyMelee, TheUppercutJumpsAndTheFarHookLungesInTheirWindows)
{
    struct Case
    {
        const char* name;
        int32_t punch;
        float heroDx;
        bool onStep;
        float from;
        float to;
    };
    const Case cases[] = {
        {"uppercut", kUppercut, 2.5f, false, 0.2f, 0.24f},
        {"far hook", kHook, 6.0f, false, 0.2f, 0.4f},
        {"near hook", kHook, 2.5f, true, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        Floor();
        GO_Character* steak = SteakPlaying(c.punch, c.heroDx, c.onStep);
        const GO_Character* hero = gCharacters[0];
        int32_t moved = 0;
        for (int32_t frame = 0; frame < 60 && steak->mCurrentAnim == c.punch; ++frame)
        {
            const Vector4 before = steak->mVelocity;
            Step(steak);
            if (steak->mCurrentAnim != c.punch)
            {
                break;
            }
            const bool inWindow = steak->mAnimTime > c.from && steak->mAnimTime < c.to;
            if (c.punch == kUppercut)
            {
                const bool jumped = steak->mVelocity.y == 20.0f && before.y != 20.0f;
                EXPECT_TRUE(!jumped || inWindow) << steak->mAnimTime;
                moved += jumped ? 1 : 0;
                continue;
            }
            const Vector4 eye = steak->mCentre + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
            const Vector4 n = Vector3Normalize(hero->mPosition - eye);
            const Vector4 expected = inWindow ? n * 20.0f : Vector4{};
            EXPECT_NEAR(steak->mVelocity.x, expected.x, 1e-3f) << steak->mAnimTime;
            EXPECT_NEAR(steak->mVelocity.y, expected.y, 1e-3f) << steak->mAnimTime;
            moved += inWindow ? 1 : 0;
        }
        EXPECT_EQ(moved > 0, c.from < 1.0f);
    }
}
