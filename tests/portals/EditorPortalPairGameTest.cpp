// A pair of portals made by the drawing page in a running generated level:
// the crate thrown into the first opening comes out of the second one,
// moving on away from it.

#include "StoryLevelLayout.h"
#include "core/input/InputSource.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// The level's paired portals, by their number in the pair.
std::vector<Portal*> PairedPortals()
{
    std::vector<Portal*> pair(2, nullptr);
    for (GameObject* object : gLevel->mObjects)
    {
        auto* portal = dynamic_cast<Portal*>(object);
        if (portal != nullptr && portal->mPortalType == 1 && portal->mPortalNumber >= 0 && portal->mPortalNumber < 2)
        {
            pair[static_cast<size_t>(portal->mPortalNumber)] = portal;
        }
    }
    return pair;
}
} // namespace

TEST(EditorPortalPairGame, ACrateThrownIntoTheFirstOpeningLeavesTheSecondMovingAway)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kCrateLevelWorld, kCrateLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* crate = MeshByUid(kCrate);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->mBody, nullptr);
    ASSERT_NE(gEditor, nullptr);
    EditorPage_Static* page = gEditor->StaticPage();
    ASSERT_NE(page, nullptr);

    // The pair stands round the point the game's camera looks at.
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    const Vector4 focus = camera->mLookAt;
    const size_t objects = gLevel->mObjects.size();
    ASSERT_EQ(page->CreatePortalPair(), 1);
    EXPECT_EQ(gLevel->mObjects.size(), objects + 2);
    const std::vector<Portal*> pair = PairedPortals();
    ASSERT_NE(pair[0], nullptr);
    ASSERT_NE(pair[1], nullptr);
    EXPECT_FLOAT_EQ(pair[0]->mPosition.x, focus.x - 5.0f);
    EXPECT_FLOAT_EQ(pair[1]->mPosition.x, focus.x + 5.0f);
    EXPECT_FLOAT_EQ(pair[0]->mPosition.y, focus.y);
    RunGameFrames(2);
    EXPECT_FLOAT_EQ(gLevel->mPortalWeight, 1.0f) << "the level counts the new pair";

    // The crate is thrown at the first portal's opening from its open side
    // (the portal faces -x: what crosses it moving +x goes in).
    const Vector4 in = pair[0]->mPosition;
    const Vector4 out = pair[1]->mPosition;
    crate->SetPosition(in.x - 4.0f, in.y + 1.5f, 0.0f, crate->mPosition.w);
    crate->SetVelocity(20.0f, 2.0f, 0.0f, 0.0f);

    bool through = false;
    Vector4 arrival = {};
    Vector4 arrivalVelocity = {};
    float lastX = crate->mPosition.x;
    bool jumped = false;
    for (int32_t frame = 0; frame < 90 && !through; ++frame)
    {
        RunGameFrames(1);
        // Carried across, the crate skips the ten units between the two.
        jumped = jumped || crate->mPosition.x - lastX > 6.0f;
        lastX = crate->mPosition.x;
        if (crate->mPosition.x > out.x - 1.5f)
        {
            through = true;
            arrival = crate->mPosition;
            arrivalVelocity = crate->mVelocity;
        }
    }
    ASSERT_TRUE(through) << "the crate reached the second portal's side";
    EXPECT_TRUE(jumped) << "it came out of the second opening, not across the gap";
    EXPECT_NEAR(arrival.x, out.x, 2.5f);
    EXPECT_NEAR(arrival.y, out.y, 4.5f) << "within the opening";
    EXPECT_GT(arrivalVelocity.x, 5.0f) << "moving away from the second portal's front";
    SetInputSource(nullptr);
}
