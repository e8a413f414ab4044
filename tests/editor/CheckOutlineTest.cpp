// The drawing page's outline check, as rebuilt shapes use it: crowded
// points and crossing segments are marked faulty, and the simplification's
// marked-points mode drops exactly those.

#include "support/ShapeDrawingWorld.h"

#include "meshes/Outline.h"
#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CheckOutlineTest : ::testing::Test
{
    ShapeDrawingWorld world;
};
} // namespace

TEST_F(CheckOutlineTest, CrowdedPointsAndCrossingsNearRecheckedPointsAreMarkedFaulty)
{
    struct Case
    {
        const char* name;
        std::vector<Vector4> corners;
        std::vector<int32_t> recheck; // points whose segments are tested for crossings
        bool passes;
        std::vector<int32_t> faulty;
    };
    const Case cases[] = {
        {"a plain square", {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}}, {0, 1, 2, 3}, true, {}},
        {"a point on top of the next",
         {{0, 0, 0, 0}, {2, 0, 0, 0}, {2.005f, 0.005f, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}},
         {},
         false,
         {1}},
        {"a bow tie, rechecked", {{0, 0, 0, 0}, {2, 2, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}}, {0}, false, {0, 1, 2, 3}},
        {"a bow tie, nothing to recheck", {{0, 0, 0, 0}, {2, 2, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}}, {}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.DrawPath(c.corners);
        std::vector<LinePoint*>& path = world.mPath;
        for (const int32_t i : c.recheck)
        {
            path[i]->mCutMark = 1;
        }
        EXPECT_EQ(world.mPage->CheckOutline(path), c.passes);
        std::vector<int32_t> faulty;
        for (size_t i = 0; i < path.size(); ++i)
        {
            if (path[i]->mPointKind == 5)
            {
                faulty.push_back(static_cast<int32_t>(i));
            }
        }
        EXPECT_EQ(faulty, c.faulty);
        EXPECT_EQ(path[0]->mPrev, path.back()) << "linked into a ring";

        // The marked points, and only they, leave.
        const size_t before = path.size();
        SimplifyOutline(path, 10, 0.3f, -0.4f);
        EXPECT_EQ(path.size(), before - c.faulty.size());
    }
}
