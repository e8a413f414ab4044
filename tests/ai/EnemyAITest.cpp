// The enemies' step on drawn ground: when it may act and find a target,
// how far a hero is noticed, the target filters, turns and probes, and the
// hot dog's flight.

#include "EnemyOnFloor.h"

#include <gtest/gtest.h>

using namespace enemy_floor;

namespace
{
struct EnemyAI : EnemyOnFloor
{
};
} // namespace

// Nothing in the first 2 s or while the level settles; no target before 3 s
// or while the enemy is 4 units or less inside player 0's view.
TEST_F(EnemyAI, TheStepWaitsForTheLevelAndTheSearchForTheClockAndTheView)
{
    struct Case
    {
        const char* name;
        float clock;
        int32_t settling;
        float viewEdge;
        bool acts;    // the step ran: home taken and the camera facing turned away
        bool targets; // a hero right in front became its target
    };
    const Case cases[] = {
        {"before 2 s", 1.9f, 0, 10.0f, false, false},
        {"settling", 2.5f, 4, 10.0f, false, false},
        {"before 3 s", 2.5f, 0, 10.0f, true, false},
        {"after 3 s", 3.1f, 0, 10.0f, true, true},
        {"at the view's edge", 3.1f, 0, 4.0f, true, false},
        {"just inside", 3.1f, 0, 4.1f, true, true},
    };
    Floor();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hero(kEnemyX - 5.0f);
        GO_Character* enemy = Enemy(kHam, kEnemyX, 0.0f);
        enemy->mViewEdgeDistance = c.viewEdge;
        gLevel->mClock = c.clock;
        gLevel->mRebindCountdown = c.settling;
        enemy->UpdateAI(kFrame);
        EXPECT_EQ(enemy->mFacing != 0.0f, c.acts);
        EXPECT_EQ(enemy->mAlert > 0.0f, c.targets);
        EXPECT_EQ(enemy->mHomePosition.x != 0.0f, c.clock >= 2.0f) << "home is taken before the settling gate";
    }
}

// A hero behind the enemy is found within the notice radius of what it is
// doing, doubled by a speed or star power-up, and only with a clear line.
TEST_F(EnemyAI, AHeroBehindIsNoticedWithinTheRadiusOfWhatItDoes)
{
    struct Case
    {
        const char* name;
        int32_t anim;
        float speed;
        float star;
        float radius;
        float carrotStar = 0.0f;
        float flight = 0.0f;
    };
    const Case cases[] = {
        {"standing", 0, 0.0f, 0.0f, 9.0f},   {"running", 1, 0.0f, 0.0f, 18.0f},
        {"landing", 11, 0.0f, 0.0f, 27.0f},  {"special", 39, 0.0f, 0.0f, 27.0f},
        {"stomp landing", 13, 0.0f, 0.0f, 36.0f}, {"standing with speed", 0, 5.0f, 0.0f, 18.0f},
        {"running with star power", 1, 0.0f, 5.0f, 36.0f},
        {"standing with the carrot's star power", 0, 0.0f, 0.0f, 18.0f, 5.0f, 0.0f},
        {"running in the coconut's flight", 1, 0.0f, 0.0f, 36.0f, 0.0f, 5.0f},
    };
    Floor(5.0f, 120.0f);
    for (const Case& c : cases)
    {
        for (const float margin : {-0.5f, 0.5f})
        {
            SCOPED_TRACE(testing::Message() << c.name << " at radius " << margin);
            GO_Character* enemy = Enemy(kHam, kEnemyX, kFaceLeft);
            GO_Character* hero = Hero(kEnemyX + c.radius + margin);
            hero->mCurrentAnim = c.anim;
            hero->mSpeedTimer = c.speed;
            hero->mBurrowTimer = c.star;
            hero->mCarrotStarTimer = c.carrotStar;
            hero->mFlightTimer = c.flight;
            EXPECT_EQ(enemy->FindNearestPlayer(Eye(*enemy)), margin < 0.0f ? hero : nullptr);
            EXPECT_EQ(enemy->mSeenTarget, 0) << "behind is not seen";
        }
    }

    // A wall between hides the hero; an enemy on the line is an ally in the way.
    GO_Character* enemy = Enemy(kHam, kEnemyX, kFaceLeft);
    GO_Character* hero = Hero(kEnemyX + 6.0f);
    GO_Character* ally = Enemy(kSteak, kEnemyX + 3.0f, kFaceLeft, 5);
    EXPECT_EQ(enemy->FindNearestPlayer(Eye(*enemy)), hero);
    EXPECT_EQ(enemy->mAllyInLine, 1);
    ally->PlaceAt(VectorSet(kEnemyX - 10.0f, kFloorTop + 0.1f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(enemy->FindNearestPlayer(Eye(*enemy)), hero);
    EXPECT_EQ(enemy->mAllyInLine, 0);
    ASSERT_NE(Block(kEnemyX + 2.5f, kFloorTop, kEnemyX + 3.5f, kFloorTop + 6.0f), nullptr);
    EXPECT_EQ(enemy->FindNearestPlayer(Eye(*enemy)), nullptr);
}

// The steak gives up targets beyond 7 and walks on or stands; the meatball
// drops far or unreachable targets unless it rolls; swimmers are dropped
// after 2 s.
TEST_F(EnemyAI, TheFiltersDropTargetsByTypeReachAndSwimming)
{
    struct Case
    {
        const char* name;
        int32_t type;
        float distance;
        bool gap;         // a 3-unit gap in the floor between them
        int32_t anim;     // the enemy's clip
        float swimTime;   // the hero swims this long (0: dry)
        bool kept;
        int32_t reach;
    };
    const Case cases[] = {
        {"steak within 7", kSteak, 6.0f, false, 0, 0.0f, true, 0},
        {"steak beyond 7, reachable", kSteak, 8.0f, false, 0, 0.0f, false, 2},
        {"steak beyond 7, over a gap", kSteak, 8.0f, true, 0, 0.0f, false, 1},
        {"meatball within 30", kMeatball, 20.0f, false, 0, 0.0f, true, 0},
        {"meatball beyond 30", kMeatball, 31.0f, false, 0, 0.0f, false, 1},
        {"meatball over a gap", kMeatball, 10.0f, true, 0, 0.0f, false, 1},
        {"rolling meatball beyond 30", kMeatball, 31.0f, false, 65, 0.0f, true, 0},
        {"swimming 1.5 s", kHam, 6.0f, false, 0, 1.5f, true, 0},
        {"swimming 2.5 s", kHam, 6.0f, false, 0, 2.5f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        const float gapLeft = kEnemyX + c.distance * 0.5f - 1.5f;
        if (c.gap)
        {
            ASSERT_NE(Block(5.0f, 2.0f, gapLeft, kFloorTop), nullptr);
            ASSERT_NE(Block(gapLeft + 3.0f, 2.0f, 100.0f, kFloorTop), nullptr);
        }
        else
        {
            Floor();
        }
        GO_Character* enemy = Enemy(c.type, kEnemyX, kFaceRight);
        enemy->mCurrentAnim = c.anim;
        GO_Character* hero = Hero(kEnemyX + c.distance);
        hero->mSwimState = c.swimTime > 0.0f ? 1 : 0;
        hero->mSwimTime = c.swimTime;
        enemy->UpdateAI(kFrame);
        EXPECT_EQ(enemy->mAlert > 0.0f, c.kept);
        EXPECT_EQ(enemy->mReachResult, c.reach);
        if (c.type == kSteak && c.reach == 2)
        {
            EXPECT_FLOAT_EQ(enemy->mWalking, 1.0f) << "walks on";
        }
        if (c.type == kSteak && c.reach == 1)
        {
            EXPECT_EQ(enemy->mCurrentAnim, 62) << "stands and plays its fourth idle";
            EXPECT_FLOAT_EQ(enemy->mWalking, 0.0f);
        }
    }
}

// On ice an enemy keeps its target only standing firm with the hero in sight.
TEST_F(EnemyAI, OnIceTheTargetHoldsOnlyWhileTheEnemyStandsFirm)
{
    struct Case
    {
        const char* name;
        float slideX; // the enemy's velocity; it faces +x
        bool airborne;
        bool kept;
    };
    const Case cases[] = {
        {"standing", 0.0f, false, true},
        {"sliding with its facing", 2.0f, false, true},
        {"sliding against its facing", -2.0f, false, false},
        {"off the ground", 0.0f, true, false},
    };
    ASSERT_NE(Block(5.0f, kFloorTop - 6.0f, 100.0f, kFloorTop, kMaterialIce), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Character* enemy = Enemy(kHam, kEnemyX, kFaceRight);
        ASSERT_EQ(enemy->mOnIce, 1) << "the probes found the ice";
        Hero(kEnemyX + 6.0f);
        enemy->mVelocity.x = c.slideX;
        if (c.airborne)
        {
            enemy->mOnGround = 0;
        }
        enemy->UpdateAI(kFrame);
        EXPECT_EQ(enemy->mAlert > 0.0f, c.kept);
    }
}

// A turn waits 0.2 s longer, sets the impulse and flips the target facing,
// which a facing lock holds.
TEST_F(EnemyAI, ATurnWaitsSetsTheImpulseAndFlipsTheFacing)
{
    struct Case
    {
        float from;
        float lock;
        float facing;
        float impulse;
    };
    const Case cases[] = {
        {0.0f, 0.0f, kFaceLeft, -2.0f},
        {kFaceLeft, 0.0f, kFaceRight, 2.0f},
        {kFaceRight, 0.0f, kFaceLeft, -2.0f},
        {kFaceLeft, 0.5f, kFaceLeft, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " lock " << c.lock);
        GO_Character enemy(kSteak, 4, false);
        enemy.mFacing = c.from;
        enemy.mWaitTimer = 0.3f;
        enemy.mTurnPending = 1.0f;
        enemy.mFacingLockTimer = c.lock;
        enemy.TurnAround();
        EXPECT_FLOAT_EQ(enemy.mFacing, c.facing);
        EXPECT_FLOAT_EQ(enemy.mWaitTimer, 0.5f);
        EXPECT_FLOAT_EQ(enemy.mTurnImpulse, c.impulse);
        EXPECT_FLOAT_EQ(enemy.mTurnPending, c.lock > 0.0f ? 1.0f : 0.0f);
    }
}

// A patrol turns within 3 units of either side of the level.
TEST_F(EnemyAI, APatrolTurnsThreeUnitsFromTheLevelsEdges)
{
    struct Case
    {
        float x;
        float facing;
        bool turns;
    };
    const float width = gLevel->mLevX;
    const Case cases[] = {
        {width - 2.9f, kFaceRight, true}, {width - 3.1f, kFaceRight, false}, {width - 2.9f, kFaceLeft, false},
        {2.9f, kFaceLeft, true},          {3.1f, kFaceLeft, false},          {2.9f, kFaceRight, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " facing " << c.facing);
        GO_Character* enemy = Enemy(kSteak, c.x, c.facing);
        enemy->mWalking = 1.0f;
        enemy->mWaitTimer = 0.0f;
        enemy->UpdateAI(kFrame);
        EXPECT_EQ(enemy->mFacing != c.facing, c.turns);
    }
}

// With a target, the probes ahead turn an enemy from molten and sharp
// shapes and from the two edge textures, not from plain ground.
TEST_F(EnemyAI, TheProbesTurnFromMoltenSharpAndTheTwoEdgeTextures)
{
    struct Case
    {
        const char* name;
        int32_t material;
        int32_t edgeTexture;
        bool turns;
    };
    const Case cases[] = {
        {"earth", kMaterialEarth, 0, false}, {"molten", kMaterialMolten, 0, true},
        {"sharp", kMaterialSharp, 0, true},  {"edge texture 9", kMaterialEarth, 9, true},
        {"edge texture 7", kMaterialEarth, 7, true}, {"edge texture 8", kMaterialEarth, 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        Floor();
        // A low step just ahead of the feet; the hero beyond it stays in sight.
        GO_Mesh* step = Block(kEnemyX + 2.0f, kFloorTop - 1.0f, kEnemyX + 3.0f, kFloorTop + 0.6f, c.material);
        ASSERT_NE(step, nullptr);
        step->mTopTexEdgeIndex = c.edgeTexture;
        GO_Character* enemy = Enemy(kHam, kEnemyX, kFaceRight);
        Hero(kEnemyX + 6.0f);
        enemy->UpdateAI(kFrame);
        ASSERT_GT(enemy->mAlert, 0.0f) << "the hero is its target";
        EXPECT_EQ(enemy->mFacing != kFaceRight, c.turns);
    }
}

// The flight's way home: the trail is retraced until home is in sight of
// both rays, home is reached within 2, and below y 0 it heads home.
TEST_F(EnemyAI, TheFlightRetracesUntilHomeIsInSightAndLandsWithinTwo)
{
    struct Case
    {
        const char* name;
        int32_t state;
        Vector4 at;     // where the hot dog is
        bool wall;      // a wall between it and home
        int32_t expect;
    };
    const Vector4 home = VectorSet(kEnemyX, kFloorTop + 3.0f, 0.0f, 0.0f);
    const Vector4 trail = home + VectorSet(12.0f, 4.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"at the trail, home in sight", 5, trail, false, 4},
        {"at the trail, a wall between", 5, trail, true, 5},
        {"away from the trail", 5, trail + VectorSet(2.0f, 0.0f, 0.0f, 0.0f), false, 5},
        {"home within 2", 4, home + VectorSet(1.5f, 0.0f, 0.0f, 0.0f), false, 0},
        {"home beyond 2", 4, home + VectorSet(2.5f, 0.0f, 0.0f, 0.0f), false, 4},
        {"turning back below 0", 3, VectorSet(kEnemyX + 30.0f, -0.5f, 0.0f, 0.0f), false, 4},
        {"retracing below 0", 5, VectorSet(kEnemyX + 30.0f, -0.5f, 0.0f, 0.0f), false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewLevel();
        if (c.wall)
        {
            ASSERT_NE(Block(kEnemyX + 5.0f, 2.0f, kEnemyX + 6.0f, 30.0f), nullptr);
        }
        GO_Character hotdog(kHotdog, 4, false);
        hotdog.mIsAI = 1;
        hotdog.PlaceCentreAt(c.at);
        hotdog.mHomePosition = home;
        hotdog.mFlightTrail[0] = home;
        hotdog.mFlightTrail[1] = trail;
        hotdog.mFlightTrailIndex = 1;
        hotdog.mFlightState = c.state;
        hotdog.UpdateFlight(kFrame);
        EXPECT_EQ(hotdog.mFlightState, c.expect);
    }
}

// The trail takes a new entry every 3 units, wrapping after its last.
TEST_F(EnemyAI, TheTrailAdvancesEveryThreeUnitsAndWraps)
{
    GO_Character hotdog(kHotdog, 4, false);
    hotdog.mIsAI = 1;
    const Vector4 start = VectorSet(30.0f, 20.0f, 0.0f, 0.0f);
    hotdog.mFlightTrailIndex = GO_Character::kFlightTrailSize - 1;
    hotdog.mFlightTrail[hotdog.mFlightTrailIndex] = start;
    hotdog.PlaceCentreAt(start + VectorSet(2.9f, 0.0f, 0.0f, 0.0f));
    hotdog.UpdateFlight(kFrame);
    EXPECT_EQ(hotdog.mFlightTrailIndex, GO_Character::kFlightTrailSize - 1);
    hotdog.PlaceCentreAt(start + VectorSet(3.1f, 0.0f, 0.0f, 0.0f));
    hotdog.UpdateFlight(kFrame);
    EXPECT_EQ(hotdog.mFlightTrailIndex, 0);
    EXPECT_FLOAT_EQ(hotdog.mFlightTrail[0].x, start.x + 3.1f);
    // Retracing adds nothing.
    hotdog.mFlightState = 5;
    hotdog.PlaceCentreAt(start + VectorSet(9.0f, 0.0f, 0.0f, 0.0f));
    hotdog.UpdateFlight(kFrame);
    EXPECT_NE(hotdog.mFlightTrailIndex, 1);
}

// Pressing against a wall on its way to the goal, a hot dog gives up after
// 1 s of contact and retraces, while the power timers count down as every
// frame does; reaching the goal holds the heading 3 s.
TEST_F(EnemyAI, AHotDogPressingAgainstAWallRetracesAfterOneSecond)
{
    Floor();
    ASSERT_NE(Block(kEnemyX + 3.0f, kFloorTop, kEnemyX + 4.0f, kFloorTop + 20.0f), nullptr);
    GO_Character hotdog(kHotdog, 4, false);
    hotdog.mIsAI = 1;
    hotdog.PlaceCentreAt(VectorSet(kEnemyX + 2.0f, kFloorTop + 4.0f, 0.0f, 0.0f));
    hotdog.mHomePosition = VectorSet(kEnemyX - 10.0f, kFloorTop + 3.0f, 0.0f, 0.0f);
    hotdog.mFlightGoal = VectorSet(kEnemyX + 15.0f, kFloorTop + 4.0f, 0.0f, 0.0f);
    hotdog.mFlightState = 1;
    int32_t frames = 0;
    while (hotdog.mFlightState == 1 && frames < 120)
    {
        hotdog.mHasContact = 1;
        hotdog.mContactPoint = VectorSet(kEnemyX + 3.0f, kFloorTop + 4.0f, 0.0f, 0.0f);
        hotdog.UpdatePowerTimers(kFrame);
        hotdog.UpdateFlight(kFrame);
        ++frames;
    }
    EXPECT_EQ(hotdog.mFlightState, 5);
    EXPECT_NEAR(frames * kFrame, 1.0f, 2.0f * kFrame);
    EXPECT_FLOAT_EQ(hotdog.mFlightTimer, 0.0f) << "no star power shows on a hot dog";

    // At the goal it holds its heading for 3 s, then turns back.
    hotdog.mHasContact = 0;
    hotdog.mFlightState = 1;
    hotdog.PlaceCentreAt(hotdog.mFlightGoal + VectorSet(-1.0f, 0.0f, 0.0f, 0.0f));
    hotdog.UpdatePowerTimers(kFrame);
    hotdog.UpdateFlight(kFrame);
    ASSERT_EQ(hotdog.mFlightState, 2);
    frames = 0;
    while (hotdog.mFlightState == 2 && frames < 400)
    {
        hotdog.UpdatePowerTimers(kFrame);
        hotdog.UpdateFlight(kFrame);
        ++frames;
    }
    EXPECT_EQ(hotdog.mFlightState, 3);
    EXPECT_NEAR(frames * kFrame, 3.0f, 2.0f * kFrame);
}
