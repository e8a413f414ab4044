// Line of sight through the running level's ray cast.

#include "world/LineOfSight.h"

#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(LineOfSightTest, AWallFacingTheViewerBlocksTheView)
{
    Level* savedLevel = gLevel;
    gLevel = nullptr;
    EXPECT_EQ(1, HasLineOfSight(VectorSet(5, 10, 0, 0), VectorSet(15, 10, 0, 0))); // no level, nothing in the way

    FreeAllLinePoints();
    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    auto level = std::make_unique<Level>();
    gLevel = level.get();
    GO_Mesh wall;
    wall.mMeshType = kMeshStatic;
    wall.mDepth = 2.0f;

    // A wall at x = 10 from y = 5 to y = 15, facing -x, with a point every
    // 0.5 as drawn outlines have.
    LinePoint* previous = nullptr;
    for (int i = 0; i <= 20; ++i)
    {
        LinePoint* p = AllocLinePoint(&wall);
        p->mWorldPos = VectorSet(10.0f, 5.0f + 0.5f * static_cast<float>(i), 0, 0);
        p->mWorldNormal = VectorSet(-1.0f, 0.0f, 0, 0);
        p->mWorldEdgeNormal = VectorSet(-1.0f, 0.0f, 0, 0);
        p->mPrev = previous;
        if (previous != nullptr)
        {
            previous->mNext = p;
        }
        previous = p;
        const int row = static_cast<int>(p->mWorldPos.y);
        gLinePointGrid[row][10][gLinePointGridCount[row][10]++] = p;
    }

    EXPECT_EQ(0, HasLineOfSight(VectorSet(5, 10, 0, 0), VectorSet(15, 10, 0, 0)));
    EXPECT_EQ(1, HasLineOfSight(VectorSet(5, 10, 0, 0), VectorSet(9, 10, 0, 0)));  // stops short of it
    EXPECT_EQ(1, HasLineOfSight(VectorSet(5, 20, 0, 0), VectorSet(15, 20, 0, 0))); // passes above it
    EXPECT_EQ(1, HasLineOfSight(VectorSet(15, 10, 0, 0), VectorSet(5, 10, 0, 0))); // back faces do not block

    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    FreeAllLinePoints();
    level.reset();
    gLevel = savedLevel;
}
