// The object grid in a running level: every frame's rebuild lets a ray find
// a falling box where it is now, emitters bounce off the ground's outline,
// the points of ended emitters go back to the pool after each burst, and
// the frames allocate nothing.

#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "StoryLevelLayout.h"
#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kBurstId = 151;
constexpr int kBurstSize = 400;

int UsedPoints()
{
    return static_cast<int>(std::count_if(std::begin(gLinePointPool), std::end(gLinePointPool),
                                          [](const LinePoint& p) { return p.mFree == 0; }));
}

// A cast rightwards through the level's plain filter from six units left of
// x at the height y.
bool CastFromLeftOf(float x, float y, RayHit* hit)
{
    return gLevel->RayCast(VectorSet(x - 6.0f, y, 0.0f, 0.0f), VectorSet(1, 0, 0, 0), 12.0f, hit, 0, nullptr,
                           nullptr, 0, 0, 1, 1);
}

// A burst of falling, bouncing emitters that fade out within a second.
std::vector<ParticleEmitter*> Burst()
{
    ParticleBehavior b;
    b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.02f);
    b.mGravity = -0.004f;
    b.mStartSize = 0.2f;
    b.mTextureWidth = 64.0f;
    b.mCollideable = 2.0f;
    gParticleManager->mBehaviors[kBurstId] = b;
    std::vector<ParticleEmitter*> burst;
    for (int i = 0; i < kBurstSize; ++i)
    {
        const float x = StoryLevelLayout::kBurstX + static_cast<float>(i % 40) * 0.25f - 5.0f;
        const float y = StoryLevelLayout::kGroundTop + 1.0f + static_cast<float>(i / 40) * 0.2f;
        burst.push_back(gParticleManager->AddEmitter(kBurstId, VectorSet(x, y, 0, 0), VectorSet(0.0f, -0.05f, 0, 0),
                                                     1.0f, 1.0f, 0.0f, VectorSet(1, 1, 1, 1)));
    }
    return burst;
}
} // namespace

TEST(ObjectGridGame, RaysFindTheFallingBoxEmittersBounceAndBurstsGiveTheirPointsBack)
{
    using namespace StoryLevelLayout;
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kGridLevelWorld, kGridLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* box = MeshByUid(kFallingBox);
    ASSERT_NE(box, nullptr);

    // Falling and at rest, a ray finds the box's left side where it is now.
    RunGameFrames(20);
    for (int stage = 0; stage < 2; ++stage)
    {
        SCOPED_TRACE(stage == 0 ? "falling" : "at rest");
        const float x = box->mPosition.x;
        const float y = box->mPosition.y;
        RayHit hit;
        ASSERT_TRUE(CastFromLeftOf(x, y, &hit));
        EXPECT_EQ(hit.mOwner, box);
        EXPECT_NEAR(hit.mPoint.x, x - kFallingBoxHalf, 0.1f);
        RayHit old;
        EXPECT_FALSE(CastFromLeftOf(kFallingBoxX, kFallingBoxStartY + 0.5f, &old) && old.mOwner == box)
            << "nothing where it started";
        RunGameFrames(240);
        if (stage == 0)
        {
            // It came to rest upright on the ground, as a ray beside it finds
            // the ground's drawn top. A plain shape's collision walls stand on
            // its corners, each moved 0.3 out along the corner's bisector: at
            // a square corner that is 0.3 x cos 45 degrees out from each side.
            // Where the box's walls rest on the ground's, its drawn bottom lies
            // twice that above the drawn top.
            RayHit ground;
            ASSERT_TRUE(gLevel->RayCast(VectorSet(box->mPosition.x - 2.0f * kFallingBoxHalf, kFallingBoxStartY, 0, 0),
                                        VectorSet(0, -1, 0, 0), kFallingBoxStartY, &ground, 0, nullptr, nullptr, 0, 0,
                                        1, 1));
            EXPECT_NEAR(ground.mPoint.y, kGroundTop, 0.1f);
            const float gap = box->mPosition.y - kFallingBoxHalf - ground.mPoint.y;
            EXPECT_NEAR(gap, 2.0f * 0.3f * std::sqrt(0.5f), 0.03f) << "it landed";
            ASSERT_NE(ground.mOwner, nullptr);
            ASSERT_NE(ground.mOwner->mGeom, nullptr);
            ASSERT_NE(box->mGeom, nullptr);
            dReal boxBounds[6];
            dReal groundBounds[6];
            dGeomGetAABB(box->mGeom, boxBounds);
            dGeomGetAABB(ground.mOwner->mGeom, groundBounds);
            EXPECT_NEAR(boxBounds[2], groundBounds[3], 0.03) << "its collision walls rest on the ground's";
            EXPECT_LT(std::fabs(box->mVelocity.x) + std::fabs(box->mVelocity.y), 0.05f) << "and lies still";
            EXPECT_LT(std::fabs(std::remainder(box->mAngles.z, 1.5707964f)), 0.05f) << "on a side";
        }
    }

    const int baseline = UsedPoints();
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(testing::Message() << "burst " << round);
        std::vector<ParticleEmitter*> burst = Burst();
        ASSERT_EQ(std::count(burst.begin(), burst.end(), nullptr), 0);
        EXPECT_GE(UsedPoints(), baseline + kBurstSize);
        // The lowest row falls onto the ground's top and is thrown back up.
        ParticleEmitter* low = burst.front();
        float lowest = low->mPosition.y;
        bool rose = false;
        const int64_t allocations = AllocationCount();
        for (int frame = 0; frame < 30 && low->mActive > 0; ++frame)
        {
            RunGameFrames(1);
            lowest = std::min(lowest, low->mPosition.y);
            rose = rose || low->mVelocity.y > 0.0f;
        }
        if (round > 0)
        {
            EXPECT_EQ(AllocationCount() - allocations, 0) << "warm frames of a burst allocated";
        }
        EXPECT_TRUE(rose) << "it bounced";
        EXPECT_GT(lowest, kGroundTop - 0.15f) << "and never sank through the outline";
        RunGameFrames(90);
        EXPECT_EQ(std::count_if(burst.begin(), burst.end(), [](const ParticleEmitter* e) { return e->mActive > 0; }),
                  0);
        EXPECT_LE(UsedPoints(), baseline + 2) << "the ended emitters' points went back";
    }
}
