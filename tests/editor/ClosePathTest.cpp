// The drawing page closing a free-drawn path back to its first point.

#include "support/ShapeDrawingWorld.h"

#include "meshes/LinePoint.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ClosePath, FillsTheGapBackToTheFirstPointEvery0_7)
{
    ShapeDrawingWorld world;
    EditorPage_Static& page = *world.mPage;
    struct Case
    {
        float gap;
        std::vector<float> added; // distances from the last point
    };
    const Case cases[] = {
        {1.5f, {0.7f, 1.4f}},
        {0.7f, {}},
        {0.3f, {}},
        {0.75f, {0.7f}},
        {2.2f, {0.7f, 1.4f, 2.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        // An L: from the first point up, then right; the gap closes diagonally.
        const Vector4 first = VectorSet(5.0f, 5.0f, 0.0f, 0.0f);
        const float side = c.gap / 1.4142135f;
        world.DrawPath({first, VectorSet(5.0f, 5.0f + side, 0.0f, 0.0f), VectorSet(5.0f + side, 5.0f + side, 0, 0)});
        page.mPath = world.mPath;
        page.ClosePath();
        ASSERT_EQ(page.mPath.size(), 3 + c.added.size());
        const Vector4 last = page.mPath[2]->mPos;
        for (size_t i = 0; i < c.added.size(); ++i)
        {
            const Vector4 p = page.mPath[3 + i]->mPos;
            const float along = c.added[i] / 1.4142135f;
            EXPECT_NEAR(p.x, last.x - along, 1e-4f) << i;
            EXPECT_NEAR(p.y, last.y - along, 1e-4f) << i;
        }
        world.mPath = page.mPath;
        page.mPath.clear();
    }

    // An empty path stays empty.
    FreeLinePoints(world.mPath);
    page.ClosePath();
    EXPECT_TRUE(page.mPath.empty());
}
