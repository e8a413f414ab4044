// A rope the drawing page builds in a running generated level, from a
// shape above down into the ground: a hero dropped beside it takes hold
// on the way down and hangs on it.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/input/InputSource.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// Fills the page's path with pool points, a point every half unit along
// the outline of the box.
void DrawBox(EditorPage_Static& page, float left, float bottom, float right, float top)
{
    FreeLinePoints(page.mPath);
    const Vector4 corners[4] = {VectorSet(left, bottom, 0, 0), VectorSet(right, bottom, 0, 0),
                                VectorSet(right, top, 0, 0), VectorSet(left, top, 0, 0)};
    for (int32_t c = 0; c < 4; ++c)
    {
        const Vector4 a = corners[c];
        const Vector4 b = corners[(c + 1) % 4];
        const int32_t steps = static_cast<int32_t>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.5f));
        for (int32_t i = 0; i < steps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            LinePoint* p = AllocLinePoint(nullptr);
            p->mPos = VectorSet(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, 0.0f);
            page.mPath.push_back(p);
        }
    }
}
} // namespace

TEST(RopeBuildGame, AHeroDroppedBesideABuiltRopeTakesHoldAndHangsOnIt)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCrateLevelWorld, kCrateLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(gEditor, nullptr);
    EditorPage_Static& page = *gEditor->StaticPage();
    RunGameFrames(30);

    // A shape overhead, away from the crate and the hinge, and a rope
    // drawn from inside it down into the ground.
    const float x = 24.0f;
    const float ceiling = kGroundTop + 12.0f;
    DrawBox(page, x - 1.5f, ceiling, x + 1.5f, ceiling + 2.0f);
    GO_Mesh* above = page.CreateLineObject(page.mPath, nullptr, kMeshStatic, 4.0f, -1, -1);
    ASSERT_NE(above, nullptr);
    FreeLinePoints(page.mPath);
    for (float y = ceiling + 1.0f; y > kGroundTop - 1.5f; y -= 1.0f)
    {
        LinePoint* p = AllocLinePoint(nullptr);
        p->mPos = VectorSet(x, y, 0.0f, 0.0f);
        page.mPath.push_back(p);
    }
    page.TrimRopePath(page.mPath);
    ASSERT_GE(page.mPath.size(), 3u);
    EXPECT_EQ(page.mPath.front()->mAttached, above);
    ASSERT_NE(page.mPath.back()->mAttached, nullptr) << "the rope reaches the ground";
    page.mRopeTool = kRopeToolRope;
    GameObject* rope = page.CreateRope();
    FreeLinePoints(page.mPath);
    ASSERT_NE(rope, nullptr);
    RunGameFrames(10);

    // Dropped beside the rope, well above the ground.
    hero->PlaceAt(VectorSet(x - 0.6f, kGroundTop + 8.0f, 0.0f, 1.0f), 0.0f);
    int32_t frames = 0;
    while (hero->mHoldingRope == 0 && frames < 90)
    {
        RunGameFrames(1);
        ++frames;
    }
    ASSERT_EQ(hero->mHoldingRope, 1) << "the hero took hold of the rope";
    ASSERT_NE(hero->mRopeObject, nullptr);
    EXPECT_EQ(hero->mRopeObject->mRopeNumber, above->mUID) << "a part of the built rope";

    // The rope, welded above and below, holds the hero off the ground.
    RunGameFrames(60);
    EXPECT_EQ(hero->mHoldingRope, 1);
    EXPECT_GT(hero->mPosition.y, kGroundTop + 1.5f);
    EXPECT_LT(std::fabs(hero->mPosition.x - x), 2.0f);
    SetInputSource(nullptr);
}
