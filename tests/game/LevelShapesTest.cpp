// A loaded level's shapes are finished before their first frame: built with
// their buffers filled, then settled into the level's draw lists by the next
// render pass, and drawn by the production frame.

#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kFloats = kMeshVertexStride / 4;

std::vector<GO_Mesh*> Shapes()
{
    std::vector<GO_Mesh*> shapes;
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mMesh != nullptr && !IsCharacterDisc(mesh))
        {
            shapes.push_back(mesh);
        }
    }
    return shapes;
}

const float* Vertex(const GO_Mesh* mesh, int32_t buffer, int32_t index)
{
    return static_cast<const float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(index) * kFloats;
}

} // namespace

TEST(LevelShapes, ALoadedLevelsShapesAreFinishedThenSettledIntoTheDrawListsAndDrawn)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    // The slope with the box, then the hinged plank with its joint part.
    for (int32_t levelNumber : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "level " << levelNumber);
        gUI->mPlayers = 0;
        gUI->mMode = 0;
        gUI->mWorld = 1;
        gUI->mLevel = levelNumber;
        gCurrentLevelId = 0;
        gStateManager->RequestState(kStateGame);
        ASSERT_TRUE(gStateGame->LoadLevel(0));
        ASSERT_NE(gLevel, nullptr);
        const std::vector<GO_Mesh*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), LevelFileObjectCount()) << "every object of the file is a built shape";
        bool sawPart = false;
        for (const GO_Mesh* mesh : shapes)
        {
            // Finished by the load: marked for the vertex upkeep, strips built.
            EXPECT_EQ(mesh->mRebuildState, -1) << mesh->mUID;
            EXPECT_TRUE(mesh->mDrawnShape) << mesh->mUID;
            ASSERT_TRUE(mesh->mMesh->HasBuffers()) << mesh->mUID;
            const LinePoint* first = mesh->mlinepoints[0];
            const float* outer = Vertex(mesh, kMeshMainVertices, 1);
            if (mesh->mMeshType == kMeshPart)
            {
                // A joint part keeps the plain prism.
                sawPart = true;
                EXPECT_FLOAT_EQ(outer[2], mesh->mDepth) << mesh->mUID;
                continue;
            }
            // The main band became the bevel ring; the rim strip lies along the outline.
            EXPECT_FLOAT_EQ(outer[2], 0.0f) << mesh->mUID;
            EXPECT_NEAR(outer[0], first->mPos.x + 0.41f * first->mNormal.x, 1e-4f) << mesh->mUID;
            // A rubber rim stands on its blades, which the top strip grows
            // after the rim is built: it is checked once the upkeep ran.
            const float* rim = Vertex(mesh, kMeshEdgeVertices0, 1);
            if (mesh->mMaterialType != kMaterialRubber)
            {
                EXPECT_NEAR(rim[0], first->mPos.x + 0.3f * first->mNormal.x, 1e-4f) << mesh->mUID;
            }
            EXPECT_NE(mesh->mMixTexture, nullptr) << "decoration textures chosen for " << mesh->mUID;
        }
        // Both levels hold joint parts: the hinge of the plank and the rope's links.
        EXPECT_TRUE(sawPart);
        // The characters' discs, added after the finishing, sorted the lists
        // again; the discs themselves never enter the vertex upkeep's list.
        EXPECT_TRUE(std::none_of(gLevel->mShapeDrawList.begin(), gLevel->mShapeDrawList.end(),
                                 [](const GameObject* o) { return IsCharacterDisc(o); }));

        // The first frame's render pass settles them and sorts again.
        RunGameFrames(1);
        for (GO_Mesh* mesh : shapes)
        {
            EXPECT_EQ(mesh->mRebuildState, 0) << mesh->mUID;
            EXPECT_NE(std::find(gLevel->mShapeDrawList.begin(), gLevel->mShapeDrawList.end(), mesh),
                      gLevel->mShapeDrawList.end())
                << mesh->mUID << " in the vertex upkeep's list";
        }
        // From the next frame the upkeep stands a seen rubber rim on its blades.
        RunGameFrames(1);
        for (GO_Mesh* mesh : shapes)
        {
            if (mesh->mMaterialType == kMaterialRubber && mesh->mVisible != 0 && mesh->mMeshType == kMeshStatic)
            {
                const LinePoint* first = mesh->mlinepoints[0];
                const float* rim = Vertex(mesh, kMeshEdgeVertices0, 1);
                EXPECT_GT(first->mDirection.z, 0.0f) << mesh->mUID;
                EXPECT_NEAR(rim[0], first->mPos.x + first->mDirection.z * first->mNormal.x, 1e-4f) << mesh->mUID;
            }
        }
    }

    // The frame draws them: their passes send each shape's vertices from its
    // buffers' CPU copies to its GL buffers (the rim wall through the outline
    // pass, the main band through the material pass).
    RunGameFrames(2);
    for (GO_Mesh* mesh : Shapes())
    {
        std::vector<int32_t> buffers = {kMeshMainVertices};
        if (mesh->mMeshType != kMeshPart)
        {
            buffers.push_back(kMeshEdgeVertices1);
        }
        for (int32_t buffer : buffers)
        {
            const int32_t count =
                buffer == kMeshMainVertices ? mesh->mMesh->m_pMeshData->mVertexCount : mesh->mMesh->mEdgeVertexCount;
            std::vector<float> sent(static_cast<size_t>(count) * kFloats);
            glBindBuffer(GL_COPY_READ_BUFFER, mesh->mMesh->mBuffers[buffer]);
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(sent.size() * sizeof(float)),
                               sent.data());
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
            const float* kept = Vertex(mesh, buffer, 0);
            EXPECT_TRUE(std::equal(sent.begin(), sent.end(), kept))
                << "shape " << mesh->mUID << " buffer " << buffer << " was not drawn from";
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
