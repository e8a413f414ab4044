/*
 * Checks how a render mesh is read from file bytes, how an outline's point count sets its vertex
 * and index counts, how bounds come from the vertex shadow, and how meshes borrow GL buffer sets.
 * The file tests patch or cut one sample file and expect a refusal to leave no mesh data. The pool
 * tests build outlines and follow mSmallSlot, mPoolSlot and the pools' free counts; a mesh gives
 * its set back when it is destroyed, so the scopes and the order of deletes are part of what is
 * tested. Editor and menu state reaches the choice of pool through FillFrameSettings.
 */
#include "RenderMeshSample.h"
#include "QuadTestEnv.h"

#include "core/draw/DebugOutput.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "meshes/MeshTextureTables.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "render/LightManager.h"
#include "render/MaterialLibrary.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    // Copies the bytes because the offset need not be aligned for an int32_t; the caller keeps at
    // + 4 within the vector.
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// File offset of the record that WriteRenderMeshFile places.
size_t RecordAt(const std::vector<uint8_t>& bytes)
{
    // The offset is stored at byte 144 of the file. The tests add to it to reach fields of the
    // record, such as the vertex count at 4 and the material count at 156.
    int32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 16 + 128, sizeof(offset));
    return static_cast<size_t>(offset);
}
} // namespace

TEST(RenderMeshFileTest, WrittenFileReadsBackWithCountsMaterialsAndFileValue)
{
    const std::vector<uint8_t> bytes = SampleRenderMeshFile();
    RenderMesh mesh;
    ASSERT_TRUE(mesh.CreateFromBytes(bytes.data(), bytes.size(), "sample.x"));
    ASSERT_NE(mesh.m_pMeshData, nullptr);
    EXPECT_EQ(mesh.m_pMeshData->mVertexCount, 34);
    EXPECT_EQ(mesh.m_pMeshData->mIndexCount, 96);
    // 72 bytes are 18 floats, the step the bounds test uses between vertices.
    EXPECT_EQ(mesh.m_pMeshData->mStride, 72);
    EXPECT_EQ(mesh.m_pMeshData->mPrimitiveType, 4);
    ASSERT_EQ(mesh.m_pMeshData->mMaterialCount, 2);
    EXPECT_EQ(mesh.mFileValue, 0x1234);
    EXPECT_FLOAT_EQ(mesh.Material(0)->mDiffuse[1], 0.25f);
    EXPECT_STREQ(mesh.Material(1)->mTextureName, "missing_picture.png");
    // The second subset starts where the first one's 90 indices end, and its 6 bring the total to
    // 96.
    EXPECT_EQ(mesh.Material(1)->mSubset.mIndexStart, 90);
    // An index equal to the material count gives null instead of a record.
    EXPECT_EQ(mesh.Material(2), nullptr);
    // A file mesh has no buffers of its own and no material records yet.
    EXPECT_FALSE(mesh.HasBuffers());
    EXPECT_EQ(mesh.mMaterials[0], nullptr);
}

TEST(RenderMeshFileTest, EveryTruncationOfAFileIsRefused)
{
    const std::vector<uint8_t> bytes = SampleRenderMeshFile();
    // The last four bytes are the second block; everything before is needed.
    for (size_t size = 0; size < bytes.size() - 4; ++size)
    {
        // The longest cut tried is five bytes short of the whole file, which takes one byte off
        // the part before the second block.
        RenderMesh mesh;
        EXPECT_FALSE(mesh.CreateFromBytes(bytes.data(), size, "cut.x")) << size;
        EXPECT_EQ(mesh.m_pMeshData, nullptr);
    }
}

TEST(RenderMeshFileTest, HostileHeadersAndRecordsAreRefused)
{
    const std::vector<uint8_t> good = SampleRenderMeshFile();
    const size_t record = RecordAt(good);
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };
    // Each row spoils one 32-bit field of an otherwise good file. The values also aim at the
    // arithmetic: 0x7FFFFFF0 plus 16 no longer fits a signed 32-bit integer, and 64 materials pass
    // the count limit but do not fit in the block.
    const Case cases[] = {
        {"block A larger than the file", 4, 0x7FFFFFF0},
        {"negative block A", 4, -1},
        {"negative block B", 8, -5},
        {"block B past the end", 8, 100000},
        {"record offset before the block", 16 + 128, 3},
        {"record offset past the block", 16 + 128, 0x7FFFFFFF},
        {"negative record offset", 16 + 128, -200},
        {"material count above 64", record + 156, 65},
        {"negative material count", record + 156, -1},
        {"materials running past the block", record + 156, 64},
        {"vertex count beyond 16-bit indices", record + 4, 70000},
        {"negative vertex count", record + 4, -3},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.at, c.value);
        RenderMesh mesh;
        EXPECT_FALSE(mesh.CreateFromBytes(bytes.data(), bytes.size(), "bad.x")) << c.what;
        EXPECT_EQ(mesh.m_pMeshData, nullptr) << c.what;
    }
    RenderMesh empty;
    // A null pointer with size zero is refused as well.
    EXPECT_FALSE(empty.CreateFromBytes(nullptr, 0, "none.x"));
}

TEST(RenderMeshFileTest, AnOverlongSecondBlockKeepsFourBytes)
{
    std::vector<uint8_t> bytes = SampleRenderMeshFile();
    bytes.insert(bytes.end(), {9, 9, 9, 9});
    // The field at byte 8 is the second block's size. It now says 8, matching the four bytes
    // appended, and the file value still comes from the first four.
    PutInt(bytes, 8, 8);
    RenderMesh mesh;
    ASSERT_TRUE(mesh.CreateFromBytes(bytes.data(), bytes.size(), "long.x"));
    EXPECT_EQ(mesh.mFileValue, 0x1234);
}

TEST(RenderMeshEmptyTest, OutlineOfTenPointsHasTheDocumentedCountsAndSubsets)
{
    RenderMesh mesh;
    ASSERT_TRUE(mesh.CreateEmptyMesh(10, nullptr, true));
    // For n points there are 2n outline vertices and 4 for the quad, 24 here, and 6n + 6 indices,
    // 66 here. The edge strips take 4n + 2 vertices, 42 here.
    EXPECT_EQ(mesh.m_pMeshData->mVertexCount, 24);
    EXPECT_EQ(mesh.m_pMeshData->mIndexCount, 66);
    EXPECT_EQ(mesh.mEdgeVertexCount, 42);
    EXPECT_EQ(mesh.mEdgeIndexCount, 66);
    EXPECT_EQ(mesh.m_pMeshData->mMaterialCount, 2);
    EXPECT_EQ(mesh.m_pMeshData->mPrimitiveType, 4);
    const MeshSubset& body = mesh.Material(0)->mSubset;
    const MeshSubset& quad = mesh.Material(1)->mSubset;
    EXPECT_EQ(body.mVertexCount, 20);
    EXPECT_EQ(body.mIndexCount, 60);
    // Three indices make one primitive: 60 / 3 = 20.
    EXPECT_EQ(body.mPrimitiveCount, 20);
    // The picture quad: vertices 20 to 23, indices 60 to 65.
    EXPECT_EQ(quad.mVertexStart, 20);
    EXPECT_EQ(quad.mVertexCount, 4);
    EXPECT_EQ(quad.mIndexStart, 60);
    EXPECT_EQ(quad.mIndexCount, 6);
    EXPECT_EQ(quad.mPrimitiveCount, 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(mesh.Material(i)->mDiffuse[3], 1.0f);
        EXPECT_FLOAT_EQ(mesh.Material(i)->mEmissive[0], 0.0f);
        EXPECT_FLOAT_EQ(mesh.Material(i)->mPower, 1.0f);
    }
    EXPECT_EQ(mesh.mPoolSlot, -1);
    EXPECT_EQ(mesh.mSmallSlot, -1);
    // The last argument of CreateEmptyMesh was true, which gives the counts and materials without
    // taking a buffer set.
    EXPECT_FALSE(mesh.HasBuffers());
}

TEST(RenderMeshEmptyTest, OutlinesBeyondSixteenBitIndicesOrEmptyAreRefused)
{
    // The edge strips set the limit: 16383 points need 4n + 2 = 65534 vertices, while 16384 need
    // 65538, more than 16 bits can index. Four times 1 << 30 is 2 to the 32nd, which would wrap to
    // zero in 32-bit arithmetic.
    for (int32_t n : {0, -4, 16384, 1 << 30})
    {
        RenderMesh mesh;
        EXPECT_FALSE(mesh.CreateEmptyMesh(n, nullptr, true)) << n;
        EXPECT_EQ(mesh.m_pMeshData, nullptr);
    }
    RenderMesh largest;
    EXPECT_TRUE(largest.CreateEmptyMesh(16383, nullptr, true));
}

TEST(RenderMeshEmptyTest, BoundsFollowTheMainShadow)
{
    RenderMesh none;
    ASSERT_TRUE(none.CreateEmptyMesh(2, nullptr, true));
    const Matrix4x4 identity = MatrixIdentity();
    // Without a vertex shadow the bounds fall back to fixed values: 1 for the XY radius, 0 for the
    // full radius and the centre.
    EXPECT_FLOAT_EQ(RenderMesh::ComputeRadiusXY(&none, identity), 1.0f);
    EXPECT_FLOAT_EQ(RenderMesh::ComputeRadius(&none, identity), 0.0f);
    EXPECT_FLOAT_EQ(RenderMesh::ComputeCenter(&none, identity).x, 0.0f);

    // Eight vertices of a mesh of two points; the last one lies far away.
    std::vector<float> vertices(8 * 18, 0.0f);
    const float xs[8] = {1, -1, 1, -1, 3, 0, 0, 10};
    const float ys[8] = {0, 0, 2, 2, 0, 4, 0, 10};
    for (int i = 0; i < 8; ++i)
    {
        vertices[i * 18 + 0] = xs[i];
        vertices[i * 18 + 1] = ys[i];
        vertices[i * 18 + 2] = i == 6 ? 5.0f : 0.0f;
    }
    // The mesh only borrows the vector's floats here.
    none.mShadows[kMeshMainVertices] = vertices.data();
    // The 4 comes from vertex 5 at (0, 4). The z of 5 at vertex 6 does not count in XY, and the
    // last vertex at (10, 10) is left out.
    EXPECT_FLOAT_EQ(RenderMesh::ComputeRadiusXY(&none, identity), 4.0f);
    // The full radius takes in the last vertex: its distance from the origin is the root of 10 x
    // 10 + 10 x 10.
    EXPECT_FLOAT_EQ(RenderMesh::ComputeRadius(&none, identity), std::sqrt(200.0f));
    const Matrix4x4 moved = MatrixTranslation(2.0f, 0.0f, 0.0f);
    const Vector4 centre = RenderMesh::ComputeCenter(&none, moved);
    // The centre is the mean of all eight vertices, moved by the matrix: the x values add up to 13
    // and the y values to 18.
    EXPECT_FLOAT_EQ(centre.x, 2.0f + 13.0f / 8.0f);
    EXPECT_FLOAT_EQ(centre.y, 18.0f / 8.0f);
    // The vector was declared after the mesh and is destroyed before it, so the borrowed pointer
    // is taken back first.
    none.mShadows[kMeshMainVertices] = nullptr;
}

// Buffer sets need the GL context.
class RenderMeshPoolTest : public QuadTest
{
protected:
    void SetUp() override
    {
        // The window and its GL context must exist before the pools make buffers in it.
        QuadTest::SetUp();
        InitRenderMeshPools();
    }
};

TEST_F(RenderMeshPoolTest, SmallOutlinesTakeSmallSetsAndLargerOnesPooledSets)
{
    // Free sets in the large pool are compared with this starting count, whereas the small pool
    // has to start full.
    const int32_t pooledFree = gMeshBufferPool.FreeCount();
    const int32_t smallFree = gSmallMeshBufferPool.FreeCount();
    ASSERT_EQ(smallFree, MAX_SMALLOBJECTBUFFERS);
    {
        RenderMesh small;
        // 44 points is the largest outline a small set takes; 45 is the first to go to the other
        // pool.
        ASSERT_TRUE(small.CreateEmptyMesh(44, nullptr, false));
        EXPECT_GE(small.mSmallSlot, 0);
        EXPECT_EQ(small.mPoolSlot, -1);
        EXPECT_TRUE(small.HasBuffers());
        EXPECT_EQ(gSmallMeshBufferPool.FreeCount(), smallFree - 1);

        RenderMesh large;
        ASSERT_TRUE(large.CreateEmptyMesh(45, nullptr, false));
        EXPECT_EQ(large.mSmallSlot, -1);
        EXPECT_GE(large.mPoolSlot, 0);
        // The recorded room is twice what the mesh needs: 45 points need 94 vertices and get 188,
        // which leaves space for later growth.
        EXPECT_EQ(large.mVertexCapacity, 2 * (2 * 45 + 4));
        EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree - 1);
    }
    // Destruction returns both; the small set itself lives on.
    EXPECT_EQ(gSmallMeshBufferPool.FreeCount(), smallFree);
    EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree);
    // Giving a small set back frees its slot but keeps its shadow memory for the next mesh.
    EXPECT_NE(gSmallMeshBufferPool.mSets[0].mShadows[kMeshMainVertices], nullptr);
}

TEST_F(RenderMeshPoolTest, AStartInANewGLContextNeverHandsOutTheOldContextsSmallSets)
{
    // A second start in one process opens a new context, where the small
    // sets made before have no GL buffers: drawing from them would read
    // through a buffer that does not exist.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const SDL_GLContext first = SDL_GL_GetCurrentContext();
    ASSERT_NE(first, nullptr);
    const SDL_GLContext second = SDL_GL_CreateContext(window);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(SDL_GL_MakeCurrent(window, second), 0);
    {
        // The inner scope ends while the second context is still current, so these meshes are
        // destroyed in the context that made their buffers.
        RenderMesh stale;
        ASSERT_TRUE(stale.CreateEmptyMesh(5, nullptr, false));
        // The small sets belong to the first context, so even a 5-point outline is sent to the
        // other pool.
        EXPECT_EQ(stale.mSmallSlot, -1);
        EXPECT_GE(stale.mPoolSlot, 0) << "a set made in this context instead";
        EXPECT_EQ(glIsBuffer(stale.mBuffers[kMeshMainVertices]), GL_TRUE);

        // The start-up's pool set-up makes them anew in the new context.
        InitRenderMeshPools();
        RenderMesh fresh;
        ASSERT_TRUE(fresh.CreateEmptyMesh(5, nullptr, false));
        EXPECT_GE(fresh.mSmallSlot, 0);
        EXPECT_EQ(glIsBuffer(fresh.mBuffers[kMeshMainVertices]), GL_TRUE);
    }
    ASSERT_EQ(SDL_GL_MakeCurrent(window, first), 0);
    SDL_GL_DeleteContext(second);
    // The small sets now belong to the deleted context, so they have to be made once more for the
    // first one.
    InitRenderMeshPools();
    RenderMesh back;
    ASSERT_TRUE(back.CreateEmptyMesh(5, nullptr, false));
    EXPECT_GE(back.mSmallSlot, 0);
    EXPECT_EQ(glIsBuffer(back.mBuffers[kMeshMainVertices]), GL_TRUE);
}

TEST_F(RenderMeshPoolTest, SmallSetsAreNotUsedInTheEditorDuringTransitionsOrWhenAllAreTaken)
{
    Editor* savedEditor = gEditor;
    UI* savedUI = gUI;
    Editor editor;
    editor.mActive = true;
    gEditor = &editor;
    // The renderer learns of the editor and the menus where a frame begins.
    FillFrameSettings();
    {
        RenderMesh mesh;
        mesh.CreateEmptyMesh(10, nullptr, false);
        // Ten points would fit a small set; the active editor is what sends the mesh to the other
        // pool.
        EXPECT_GE(mesh.mPoolSlot, 0);
    }
    // The editor is switched off so that the menu transition is the one reason left.
    editor.mActive = false;
    UI ui;
    ui.mTransition = 1.0f;
    gUI = &ui;
    FillFrameSettings();
    {
        RenderMesh mesh;
        mesh.CreateEmptyMesh(10, nullptr, false);
        EXPECT_GE(mesh.mPoolSlot, 0);
    }
    // The local editor and UI must no longer count here, or the loop below would get no small
    // sets.
    gUI = savedUI;
    gEditor = savedEditor;
    FillFrameSettings();

    // Keeps the meshes alive so that their sets stay taken; letting one go would free a slot for
    // the next.
    std::vector<std::unique_ptr<RenderMesh>> taken;
    for (int32_t i = 0; i < MAX_SMALLOBJECTBUFFERS; ++i)
    {
        taken.push_back(std::make_unique<RenderMesh>());
        taken.back()->CreateEmptyMesh(5, nullptr, false);
        EXPECT_GE(taken.back()->mSmallSlot, 0);
    }
    RenderMesh overflow;
    overflow.CreateEmptyMesh(5, nullptr, false);
    EXPECT_EQ(overflow.mSmallSlot, -1);
    EXPECT_GE(overflow.mPoolSlot, 0);
}

TEST_F(RenderMeshPoolTest, RebuildKeepsTheSetWhileItFitsAndTakesANewOneOtherwise)
{
    const int32_t pooledFree = gMeshBufferPool.FreeCount();
    GO_Mesh owner;
    owner.mMesh = gResourceManager->CreateRenderMesh(true, 60, nullptr, &owner.mMesh, false);
    ASSERT_NE(owner.mMesh, nullptr);
    EXPECT_EQ(owner.mMesh->mPersistent, 1);
    const int32_t slot = owner.mMesh->mPoolSlot;
    ASSERT_GE(slot, 0);
    const uint32_t vertexBuffer = owner.mMesh->mBuffers[kMeshMainVertices];

    // Smaller, and then up to the room of its edge strips: the same set.
    for (int32_t n : {30, 120})
    {
        // 60 points give room for 248 main vertices. 120 points need 244 of those and 482 of the
        // 484 edge vertices, so both sizes fit the set in place.
        RenderMesh* rebuilt = gResourceManager->CreateRenderMesh(true, n, nullptr, &owner.mMesh, false);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->mPoolSlot, slot) << n;
        EXPECT_EQ(rebuilt->mBuffers[kMeshMainVertices], vertexBuffer);
        // The rebuild hands the set to the new mesh and clears this flag on the old one, which is
        // why the old mesh can be deleted afterwards without taking the buffers along.
        EXPECT_EQ(owner.mMesh->mOwnsBuffers, 0);
        delete owner.mMesh;
        owner.mMesh = rebuilt;
        EXPECT_EQ(glIsBuffer(vertexBuffer), GL_TRUE) << "the old mesh must not delete a set it gave away";
        EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree - 1);
    }
    // 122 points still fit the recorded vertex capacity (2 x 124) but their
    // edge strips (490 vertices) would overrun the set's 484: a new set.
    RenderMesh* larger = gResourceManager->CreateRenderMesh(true, 122, nullptr, &owner.mMesh, false);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger->mPoolSlot, slot);
    // Old and new mesh hold a set each until the old one is deleted, so a rebuild that outgrows
    // its set briefly needs a second free one.
    EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree - 2);
    delete owner.mMesh;
    owner.mMesh = larger;
    EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree - 1);
    // Unlike a small set, a pooled set loses its GL buffers when its owning mesh is deleted.
    EXPECT_EQ(glIsBuffer(vertexBuffer), GL_FALSE);
    delete owner.mMesh;
    // The owner must not keep the address of the mesh just deleted.
    owner.mMesh = nullptr;
    EXPECT_EQ(gMeshBufferPool.FreeCount(), pooledFree);
    // An outline of zero points gives null instead of an empty mesh.
    EXPECT_EQ(gResourceManager->CreateRenderMesh(true, 0, nullptr, nullptr, false), nullptr);
}

TEST_F(RenderMeshPoolTest, AFullPoolRefusesInsteadOfOverwritingALiveSet)
{
    std::vector<std::unique_ptr<RenderMesh>> meshes;
    for (int32_t i = 0; i < MAX_OBJECTS; ++i)
    {
        meshes.push_back(std::make_unique<RenderMesh>());
        // 45 points are too many for a small set, so every mesh here takes a pooled one until
        // MAX_OBJECTS of them leave none free.
        ASSERT_TRUE(meshes.back()->CreateEmptyMesh(45, nullptr, false));
        ASSERT_GE(meshes.back()->mPoolSlot, 0);
    }
    EXPECT_EQ(gMeshBufferPool.FreeCount(), 0);
    const uint32_t firstBuffer = meshes[0]->mBuffers[kMeshMainVertices];
    RenderMesh refused;
    EXPECT_FALSE(refused.CreateEmptyMesh(45, nullptr, false)) << "a shape no set holds is refused";
    EXPECT_EQ(refused.mPoolSlot, -1);
    EXPECT_FALSE(refused.HasBuffers());
    // The refused request left the first set with the buffer it had.
    EXPECT_EQ(gMeshBufferPool.mSets[0].mBuffers[kMeshMainVertices], firstBuffer);

    // The slot number is read before the reset destroys the mesh. It is then the one free slot, so
    // the next mesh has to get it.
    const int32_t freed = meshes[7]->mPoolSlot;
    meshes[7].reset();
    RenderMesh again;
    again.CreateEmptyMesh(45, nullptr, false);
    EXPECT_EQ(again.mPoolSlot, freed);
}

TEST_F(RenderMeshPoolTest, LoadRenderMeshCachesFilesAndGivesUntexturedMaterialsTheDefault)
{
    ScopedFileRoots roots;
    TempFolder assets;
    const std::string root = assets.Path() + "/";
    FileSystem::Instance()->SetPaths(root, "");
    ASSERT_EQ(0, system(("mkdir -p '" + root + "Meshes'").c_str()));
    RenderMeshFileMaterial bare;
    // One triangle with no texture name, so the loader has to supply a texture.
    bare.mSubset = MeshSubset{0, 3, 0, 3, 1, 0};
    const std::vector<uint8_t> bytes = WriteRenderMeshFile(3, 3, {bare}, 7);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(root + "Meshes/tri.msh", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    std::ofstream(root + "Meshes/broken.x", std::ios::binary).write("junk", 4);

    // A named material of the mesh's base name fills slot 0.
    MaterialLibrary library;
    // The key is the file name without its extension: tri.msh looks for tri.
    library.mMaterials["tri"] = MaterialRecord();
    gShaderPipe->mMaterialLibrary = &library;

    RenderMesh* mesh = gResourceManager->LoadRenderMesh("tri.msh", false);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_pMeshData->mVertexCount, 3);
    EXPECT_EQ(mesh->mTextures[0], gResourceManager->GetDefaultTexture());
    EXPECT_EQ(mesh->mSecondTextures[0], nullptr);
    EXPECT_EQ(mesh->mMaterials[0], &library.mMaterials["tri"]);
    EXPECT_EQ(mesh->mRefCount, 1);
    // The second load returns the cached mesh, raises its count from 1 to 2, and its true argument
    // makes the mesh persistent from then on.
    EXPECT_EQ(gResourceManager->LoadRenderMesh("tri.msh", true), mesh);
    EXPECT_EQ(mesh->mRefCount, 2);
    EXPECT_EQ(mesh->mPersistent, 1);
    // The cache key is the full path, not the short name that was asked for.
    EXPECT_EQ(gResourceManager->mMeshCache.count(root + "Meshes/tri.msh"), 1u);

    EXPECT_EQ(gResourceManager->LoadRenderMesh("missing.x", false), nullptr);
    EXPECT_EQ(gResourceManager->LoadRenderMesh("broken.x", false), nullptr);
    // Neither the absent file nor the damaged one leaves an entry, so tri.msh is still alone in
    // the cache.
    EXPECT_EQ(gResourceManager->mMeshCache.size(), 1u);
    // The library is local to this test, so the shader pipe lets go of it before it is destroyed.
    gShaderPipe->mMaterialLibrary = nullptr;
}
