// A shape draws itself with the renderer's calls: its passes, what it
// leaves out and the editor's lighting, read back from the window.
#include "render/QuadTestEnv.h"

#include "core/draw/DebugOutput.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "editor/Editor.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/MeshTextureTables.h"
#include "render/LightManager.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "world/Level.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
// A stand-in shape of four outline points laid out so that each pass lands
// on its own row of the screen: the picture quad at y 0, edge strip 0 at
// y 3.5, edge strip 1 at y -3.5 and the second vertices at y -6.5.
class RenderMeshDrawTest : public QuadTest
{
protected:
    static constexpr int32_t kPoints = 4;

    void SetUp() override
    {
        QuadTest::SetUp();
        InitRenderMeshPools();
        UseCamera();
        mCamera.UploadWorldViewProjection(MatrixIdentity());
        glDisable(GL_CULL_FACE);
        mOwner.mMaterialType = 11;
        mOwner.mMeshType = 0;
        mOwner.mTexColorOffset = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        mOwner.mMesh = gResourceManager->CreateRenderMesh(true, kPoints, nullptr, &mOwner.mMesh, false);
        ASSERT_NE(mOwner.mMesh, nullptr);
        ASSERT_TRUE(mOwner.mMesh->HasBuffers());
        FillShape(*mOwner.mMesh);
        Texture* white = gShaderPipe->mWhiteTexture;
        gMaterialTextures[11] = white;
        gMaterialEdgeTextures[11] = white;
        gRopeTextures[0] = white;
        gRopeNormalTextures[0] = white;
        const float zero[4] = {};
        gGX.SetPixelShaderConstant(3, zero, 1);
        gGX.SetPixelShaderConstant(59, zero, 1);
    }

    void TearDown() override
    {
        gMaterialTextures[11] = nullptr;
        gMaterialEdgeTextures[11] = nullptr;
        gRopeTextures[0] = nullptr;
        gRopeNormalTextures[0] = nullptr;
        delete gLevel;
        gLevel = nullptr;
        QuadTest::TearDown();
    }

    static void Put(void* shadow, int32_t index, float x, float y)
    {
        float* v = static_cast<float*>(shadow) + index * 18;
        std::memset(v, 0, 72);
        v[0] = x;
        v[1] = y;
        v[8] = 1.0f; // the outline point's edge value
        v[10] = x * 0.1f;
        v[11] = y * 0.1f;
    }

    // A horizontal band from x -6 to 6 between y0 and y1 as strip vertices.
    static void Band(void* shadow, int32_t count, float y0, float y1)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            const float x = -6.0f + 12.0f * static_cast<float>(k / 2) / static_cast<float>((count - 1) / 2);
            Put(shadow, k, x, (k % 2) != 0 ? y1 : y0);
        }
    }

    static void FillShape(RenderMesh& mesh)
    {
        const int32_t n = kPoints;
        // Body pairs (drawn only as indexed triangles from the second buffer).
        Band(mesh.mShadows[kMeshMainVertices], 2 * n, -7.0f, -6.0f);
        Band(mesh.mShadows[kMeshSecondVertices], 2 * n, -7.0f, -6.0f);
        // The picture quad strip: vertices 2n .. 2n + 3.
        const float quad[4][2] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
        for (int32_t i = 0; i < 4; ++i)
        {
            Put(mesh.mShadows[kMeshMainVertices], 2 * n + i, quad[i][0], quad[i][1]);
        }
        uint16_t* indices = static_cast<uint16_t*>(mesh.mShadows[kMeshIndices]);
        for (int32_t k = 0; k < n - 1; ++k)
        {
            const uint16_t a = static_cast<uint16_t>(2 * k);
            const uint16_t six[6] = {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2),
                                     static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                                     static_cast<uint16_t>(a + 2)};
            std::memcpy(indices + 6 * k, six, sizeof(six));
        }
        // The closing pair repeats the last quad, so nothing spans the band.
        std::memcpy(indices + 6 * (n - 1), indices + 6 * (n - 2), 6 * sizeof(uint16_t));
        Band(mesh.mShadows[kMeshEdgeVertices0], 4 * n + 2, 3.0f, 4.0f);
        Band(mesh.mShadows[kMeshEdgeVertices1], 4 * n + 2, -4.0f, -3.0f);
    }

    static std::array<int, 4> At(float y)
    {
        return ScreenPixel(640, static_cast<int>(360.0f - y * kPixelsPerUnit));
    }

    // Which of the four rows are red after the pass.
    template <typename Pass>
    std::array<bool, 4> Rows(Pass pass)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        pass();
        std::array<bool, 4> red{};
        const float ys[4] = {0.0f, 3.5f, -3.5f, -6.5f};
        for (int i = 0; i < 4; ++i)
        {
            const std::array<int, 4> pixel = At(ys[i]);
            red[i] = pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
        }
        return red;
    }

    void UseMeshPass(int32_t pass)
    {
        if (gLevel == nullptr)
        {
            gLevel = new Level();
            // The level's frame hands the renderer its lights.
            FillFrameSettings();
        }
        gLevel->mRenderPass = pass;
    }

    GO_Mesh mOwner;
};

TEST_F(RenderMeshDrawTest, RenderDrawsTheEdgeBandInPassZeroAndThePictureQuadInPassOne)
{
    EXPECT_EQ(Rows([&] { mOwner.mMesh->Render(11, 0, &mOwner); }), (std::array<bool, 4>{false, true, false, false}));
    UseMeshPass(1);
    EXPECT_EQ(Rows([&] { mOwner.mMesh->Render(11, 0, &mOwner); }), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderMeshDrawTest, HiddenOwnersLiquidOutsideTheEditorAndMissingLineTexturesDrawNothing)
{
    const std::array<bool, 4> nothing{};
    mOwner.mHidden = 1;
    EXPECT_EQ(Rows([&] { mOwner.mMesh->Render(11, 0, &mOwner); }), nothing);
    mOwner.mHidden = 0;
    gMaterialTextures[35] = gShaderPipe->mWhiteTexture;
    gMaterialEdgeTextures[35] = gShaderPipe->mWhiteTexture;
    EXPECT_EQ(Rows([&] { mOwner.mMesh->Render(35, 0, &mOwner); }), nothing);
    gMaterialTextures[35] = nullptr;
    gMaterialEdgeTextures[35] = nullptr;
    gMaterialEdgeTextures[11] = nullptr;
    EXPECT_EQ(Rows([&] { mOwner.mMesh->Render(11, 0, &mOwner); }), nothing);
}

TEST_F(RenderMeshDrawTest, GrassOutlineMaterialAndRopePassesDrawTheirOwnRanges)
{
    // Grass: static shapes with a decoration texture, body triangles from the second buffer.
    Texture* red = MakeTexture(2, 2, {kRed, kRed, kRed, kRed});
    mOwner.mEdgeTexture = red;
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderGrass(11, 1, &mOwner, 4.5f); }),
              (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderGrass(11, 0, &mOwner, 4.5f); }), (std::array<bool, 4>{}));

    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderOutline(11, 1, &mOwner); }),
              (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderOutline(kMaterialSharp, 1, &mOwner); }), (std::array<bool, 4>{}));

    // The material pass draws only in mesh pass 1.
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderMaterial(11, 3, &mOwner, 0.0f); }), (std::array<bool, 4>{}));
    UseMeshPass(1);
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderMaterial(11, 3, &mOwner, 0.0f); }),
              (std::array<bool, 4>{true, false, false, false}));

    mOwner.mRopeType = -3;
    EXPECT_EQ(Rows([&] { mOwner.mMesh->RenderRope(&mOwner); }), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(mOwner.mRopeType, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mOwner.mEdgeTexture = nullptr;
}

TEST_F(RenderMeshDrawTest, AShapeDrawsItselfOnlyWhereItIsSeenAndChoosesItsPass)
{
    const std::array<bool, 4> nothing{};
    const std::array<bool, 4> band{false, true, false, false};
    const std::array<bool, 4> quad{true, false, false, false};
    const std::array<bool, 4> wall{false, false, true, false};
    Editor* savedEditor = gEditor;
    Editor editor;
    struct Case
    {
        const char* name;
        int32_t visible;
        float cameraZ;
        int32_t glue;
        bool editorOpen;
        int32_t pathObject;
        float depth;
        int32_t pass;      // the Draw argument
        int32_t meshPass;  // the level's current mesh pass
        std::array<bool, 4> rows;
    };
    const Case cases[] = {
        // A thick shape in the game view: the full pass draws its edge band.
        {"game view", 1, -80.0f, 0, false, 0, 4.0f, 0, 0, band},
        {"not visible", 0, -80.0f, 0, false, 0, 4.0f, 0, 0, nothing},
        {"glue helper", 1, -80.0f, 1, false, 0, 4.0f, 0, 0, nothing},
        {"front-end scene camera", 1, -19.0f, 0, false, 0, 4.0f, 0, 0, nothing},
        {"editor shows all", 1, -19.0f, 1, true, 0, 4.0f, 0, 0, band},
        {"editor, not visible", 0, -80.0f, 0, true, 0, 4.0f, 0, 0, nothing},
        {"path object", 1, -80.0f, 0, false, 1, 4.0f, 0, 0, nothing},
        // Thinner than 2: the material pass, which draws the face in mesh pass 1.
        {"thin, mesh pass 0", 1, -80.0f, 0, false, 0, 1.2f, 0, 0, nothing},
        {"thin, mesh pass 1", 1, -80.0f, 0, false, 0, 1.2f, 0, 1, quad},
        // The decoration pass: grass (none without a decoration) and the outline wall.
        {"decoration", 1, -80.0f, 0, false, 0, 4.0f, 1, 0, wall},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mOwner.mVisible = c.visible;
        mOwner.mGlueHelper = c.glue;
        mOwner.mPathObject = c.pathObject;
        mOwner.mDepth = c.depth;
        editor.mActive = c.editorOpen;
        gEditor = &editor;
        mCamera.mPosition.z = c.cameraZ;
        UseMeshPass(c.meshPass);
        // The shape's own lights shade the rows: any colour counts as drawn.
        glClear(GL_COLOR_BUFFER_BIT);
        mOwner.Draw(c.pass, 0.0f);
        std::array<bool, 4> drawn{};
        const float ys[4] = {0.0f, 3.5f, -3.5f, -6.5f};
        for (int i = 0; i < 4; ++i)
        {
            const std::array<int, 4> pixel = At(ys[i]);
            drawn[i] = pixel[0] > 30 || pixel[1] > 30 || pixel[2] > 30;
        }
        EXPECT_EQ(drawn, c.rows);
    }
    gEditor = savedEditor;

    // The constants of a drawn static shape: its turn (transposed), its
    // material's tint and the level's two lights in its own frame and in the world.
    mOwner.mVisible = 1;
    mOwner.mGlueHelper = 0;
    mOwner.mPathObject = 0;
    mOwner.mMeshType = kMeshStatic;
    mOwner.mAngles.z = 1.5707964f;
    mOwner.SetRotationEuler(0.0f, 0.0f, 1.5707964f, 0.0f);
    mCamera.mPosition.z = -80.0f;
    gLevel->mLightManager->mMainLightDir = VectorSet(1.0f, 0.0f, 0.5f, 0.0f);
    gLevel->mLightManager->mMainLightDir2 = VectorSet(0.0f, 2.0f, 0.0f, 0.0f);
    mOwner.Draw(0, 0.0f);
    const ShaderConstant* vs = gShaderPipe->mVertexConstants;
    const ShaderConstant* ps = gShaderPipe->mPixelConstants;
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(vs[8].mValues[4 * r + k], mOwner.mRotation.m[k][r]) << r << " " << k;
        }
    }
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(ps[50].mValues[k], (&gMaterialColors[11].x)[k]) << k;
    }
    // A quarter turn: light 1 along +x lies along -y in the shape's frame.
    EXPECT_NEAR(vs[21].mValues[0], 0.0f, 1e-5f);
    EXPECT_NEAR(vs[21].mValues[1], -1.0f, 1e-5f);
    EXPECT_NEAR(ps[22].mValues[0], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(vs[23].mValues[0], 1.0f);
    EXPECT_FLOAT_EQ(ps[32].mValues[2], 0.5f);
    EXPECT_FLOAT_EQ(vs[29].mValues[1], 2.0f);
    EXPECT_FLOAT_EQ(ps[29].mValues[1], 2.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderMeshDrawTest, AMeshWithoutRecordOrBuffersDrawsNothing)
{
    RenderMesh bare;
    EXPECT_EQ(Rows([&] {
                  bare.Render(11, 0, &mOwner);
                  bare.RenderGrass(11, 1, &mOwner, 1.0f);
                  bare.RenderMaterial(11, 3, &mOwner, 0.0f);
                  bare.RenderRope(&mOwner);
                  bare.RenderOutline(11, 1, &mOwner);
              }),
              (std::array<bool, 4>{}));
}

TEST_F(RenderMeshDrawTest, DrawingAMeshWithoutItsRecordBuildsNoDebugText)
{
    // The debug channel is there, as in the game, and prints nothing; a mesh
    // drawn every frame without its record must not build the line anyway.
    DebugOutput output;
    DebugOutput* const saved = gDebugOutput;
    gDebugOutput = &output;
    RenderMesh bare;
    bare.mFileName = "Meshes/a_mesh_whose_file_name_is_long.mesh";
    bare.Render(11, 0, &mOwner);
    AllocationWatch watch(true);
    for (int frame = 0; frame < 3; ++frame)
    {
        bare.Render(11, 0, &mOwner);
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    gDebugOutput = saved;
}

TEST_F(RenderMeshDrawTest, TheEditorLightsSelectedOwnersAndRestoresTheAmbientAfterwards)
{
    Editor* savedEditor = gEditor;
    Editor editor;
    editor.mActive = true;
    gEditor = &editor;
    UseMeshPass(1);
    const auto quadAfter = [&]() {
        glClear(GL_COLOR_BUFFER_BIT);
        mOwner.mMesh->RenderMaterial(11, 3, &mOwner, 0.0f);
        EXPECT_FLOAT_EQ(gShaderPipe->mPixelConstants[3].mValues[0], 0.0f) << "ambient restored";
        return At(0.0f);
    };
    // The material pass sends no colour offset: unlit, the quad is black.
    const float zero[4] = {};
    gGX.SetPixelShaderConstant(8, zero, 1);
    std::array<int, 4> pixel = quadAfter();
    EXPECT_TRUE(Near(pixel, 0, 0, 0, 10)) << pixel[0] << " " << pixel[1] << " " << pixel[2];
    // Selected: ambient 1 lights the white base (times 0.75 for a flat height map).
    editor.mSelected = &mOwner;
    pixel = quadAfter();
    EXPECT_TRUE(Near(pixel, 191, 191, 191, 10)) << pixel[0] << " " << pixel[1] << " " << pixel[2];
    // The selected joint object glows at ambient 5.
    editor.mSelected = nullptr;
    editor.mSelectedJoint = &mOwner;
    pixel = quadAfter();
    EXPECT_TRUE(Near(pixel, 255, 255, 255, 10)) << pixel[1];
    gEditor = savedEditor;
}

TEST_F(RenderMeshDrawTest, JointMaterialsDrawTheirPartsFromTheSecondAndThirdBuffers)
{
    // The part quads: second buffer at y 5.5, third at y -9.5.
    const float quad[4][2] = {{-2, -0.5f}, {2, -0.5f}, {-2, 0.5f}, {2, 0.5f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        Put(mOwner.mMesh->mShadows[kMeshSecondVertices], 2 * kPoints + i, quad[i][0], quad[i][1] + 5.5f);
        Put(mOwner.mMesh->mShadows[kMeshThirdVertices], 2 * kPoints + i, quad[i][0], quad[i][1] - 9.5f);
    }
    UseMeshPass(1);
    const float red[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const auto parts = [&](int32_t material) {
        gGX.SetPixelShaderConstant(8, red, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mOwner.mMesh->RenderMaterial(material, 3, &mOwner, 0.0f);
        std::array<bool, 3> drawn{};
        const float ys[3] = {0.0f, 5.5f, -9.5f};
        for (int i = 0; i < 3; ++i)
        {
            drawn[i] = Near(At(ys[i]), 255, 0, 0, 10);
        }
        return drawn;
    };
    EXPECT_EQ(parts(11), (std::array<bool, 3>{true, false, false}));
    for (int32_t material : {31, 32, 33, 34})
    {
        EXPECT_EQ(parts(material), (std::array<bool, 3>{true, true, true})) << material;
    }
    // Pistons numbered 2 tint their parts and give the ambient back afterwards.
    mOwner.mPistonNumber = 2.0f;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    gGX.SetPixelShaderConstant(3, grey, 1);
    parts(31);
    EXPECT_FLOAT_EQ(gShaderPipe->mPixelConstants[3].mValues[1], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
