// Terrain drawn in a level, saved as the player's own level and loaded
// again, stays fixed however much it weighs, while the level's crate keeps
// its body.

#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
GO_Mesh* MeshWithUid(int32_t uid)
{
    for (GameObject* object : gLevel->mObjects)
    {
        auto* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mUID == uid)
        {
            return mesh;
        }
    }
    return nullptr;
}
} // namespace

TEST(TerrainReload, DrawnTerrainComesBackFixedAndTheCrateStillMoves)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    // The slope with its dynamic box (UID 3, after the two ground pieces and the slope).
    LaunchStoryLevel(1, 1, 0);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    ASSERT_NE(gEditor, nullptr);
    ASSERT_NE(gEditor->mStaticPage, nullptr);
    ASSERT_NE(MeshWithUid(3), nullptr);
    ASSERT_NE(MeshWithUid(3)->mBody, nullptr);

    // A floating ledge drawn through the drawing page, clear of everything.
    std::vector<LinePoint*> path;
    for (const Vector4& corner : {VectorSet(100.0f, 30.0f, 0, 0), VectorSet(110.0f, 30.0f, 0, 0),
                                  VectorSet(110.0f, 31.0f, 0, 0), VectorSet(100.0f, 31.0f, 0, 0)})
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = corner;
        path.push_back(point);
    }
    GO_Mesh* ledge = gEditor->mStaticPage->CreateLineObject(path, nullptr, kMeshStatic, 4.0f, 0, -1);
    FreeLinePoints(path);
    ASSERT_NE(ledge, nullptr);
    // The drawing page paints the new shape, which weighs it by its material.
    ASSERT_GT(ledge->mMass, 0.0f);
    const int32_t uid = ledge->mUID;
    EXPECT_EQ(ledge->mBody, nullptr);
    RunGameFrames(30);
    EXPECT_FLOAT_EQ(ledge->mPosition.y, 30.5f);

    // Saved as the player's level 1 and loaded again through the game state.
    gCurrentLevelId = 1;
    gLevel->Save();
    ASSERT_TRUE(gStateGame->LoadLevel(1));
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* reloaded = MeshWithUid(uid);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->mMeshType, kMeshStatic);
    // Its outline comes back split where characters stand on it, as the
    // drawing tools space points: no edge longer than 0.75, as tall as drawn.
    const size_t count = reloaded->mlinepoints.size();
    ASSERT_GT(count, 4u);
    float longest = 0.0f;
    float lowest = 1.0e9f;
    float highest = -1.0e9f;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector4 a = reloaded->mlinepoints[i]->mPos;
        const Vector4 b = reloaded->mlinepoints[(i + 1) % count]->mPos;
        longest = std::max(longest, std::hypot(b.x - a.x, b.y - a.y));
        lowest = std::min(lowest, a.y);
        highest = std::max(highest, a.y);
    }
    EXPECT_LE(longest, 0.75f + 1.0e-3f);
    EXPECT_NEAR(highest - lowest, 1.0f, 1.0e-3f) << "as tall as drawn";
    ASSERT_NE(reloaded->mGeom, nullptr) << "it collides";
    EXPECT_EQ(reloaded->mBody, nullptr) << "and stays fixed";
    EXPECT_EQ(reloaded->mPhysicsKind, GO_Mesh::kPhysicsStatic);
    GO_Mesh* crate = MeshWithUid(3);
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->mBody, nullptr) << "the crate was saved loose and comes back loose";
    EXPECT_GT(crate->mMass, 0.0f);

    // Frames of the running level: the ledge does not move.
    RunGameFrames(150);
    EXPECT_FLOAT_EQ(reloaded->mPosition.x, 105.0f);
    EXPECT_FLOAT_EQ(reloaded->mPosition.y, 30.5f);
    const dReal* at = dGeomGetPosition(reloaded->mGeom);
    EXPECT_DOUBLE_EQ(at[0], 105.0);
    EXPECT_DOUBLE_EQ(at[1], 30.5);

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
}
