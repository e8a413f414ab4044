// The flat quads of drawn shapes: the face quad over the outline's box, the
// device picture frames, the part quads of pistons, rods, torches and lamps
// and the stretch of rope links, on shapes built and finished as a level
// builds them, with the texture tables the drawing page fills.

#include "core/draw/PixelRows.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshGLTest.h"
#include "render/GLTestEnv.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kFloats = kMeshVertexStride / 4;
constexpr int32_t kP = 0;
constexpr int32_t kT0 = 6;
constexpr int32_t kT1 = 8;

class MeshQuadsTest : public MeshGLTest
{
protected:
    void SetUp() override
    {
        MeshGLTest::SetUp();
        // The tables as start-up fills them from the generated assets.
        DiscardResourceManager();
        FileSystem::Instance()->InitAssetsPath();
        InitPixelRows();
        gResourceManager = new ResourceManager();
        ClearMeshTextureTables();
        LoadMeshTextureTables();
    }
    void TearDown() override
    {
        mMeshes.clear();
        ClearLineObjects();
        ClearMeshTextureTables();
        MeshGLTest::TearDown();
    }

    // A w x h rectangle built and finished through the game's own steps.
    GO_Mesh* Shape(float w, float h, int32_t material, int32_t meshType = kMeshStatic)
    {
        mMeshes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* mesh = mMeshes.back().get();
        mesh->mMaterialType = material;
        mesh->mMass = 0.0f;
        const Vector4 corners[4] = {VectorSet(-w / 2, -h / 2, 0, 0), VectorSet(w / 2, -h / 2, 0, 0),
                                    VectorSet(w / 2, h / 2, 0, 0), VectorSet(-w / 2, h / 2, 0, 0)};
        for (const Vector4& corner : corners)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(meshType, 4, mesh->mlinepoints, false, false, nullptr, false);
        EXPECT_NE(mesh->mMesh, nullptr);
        mesh->FinishBuild(true);
        return mesh;
    }

    // Vertex k (0..3) of the quad at the end of a buffer.
    static const float* Quad(const GO_Mesh* mesh, int32_t buffer, int32_t k)
    {
        const int32_t n = mesh->mMesh->m_pMeshData->mVertexCount;
        return static_cast<const float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(n - 4 + k) * kFloats;
    }

    // A device part whose single picture is the given width; false when none is.
    static bool DeviceWithPictureWidth(int32_t width, int32_t& device, int32_t& part)
    {
        for (device = 0; device < kDeviceSlots; ++device)
        {
            for (part = 0; part < kDeviceParts; ++part)
            {
                const Texture* picture = gDevicePictures[device][part];
                if (picture != nullptr && picture->mWidth == width)
                {
                    return true;
                }
            }
        }
        return false;
    }

    ScopedFileRoots mRoots;
};
} // namespace

TEST_F(MeshQuadsTest, TheFaceQuadCoversTheBoxAndTilesTheMaterial)
{
    GO_Mesh* mesh = Shape(4.0f, 2.0f, kMaterialWood);
    const float k = 0.039f;
    const float x[4] = {-2.0f, -2.0f, 1.96f, 1.96f};
    const float y[4] = {1.0f, -1.0f, 1.0f, -1.0f};
    const float u[4] = {0.0f, 0.0f, 4.0f * k, 4.0f * k};
    const float v[4] = {2.0f * k, 0.0f, 2.0f * k, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const float* vertex = Quad(mesh, kMeshMainVertices, i);
        EXPECT_FLOAT_EQ(vertex[kP], x[i]);
        EXPECT_FLOAT_EQ(vertex[kP + 1], y[i]);
        EXPECT_FLOAT_EQ(vertex[kP + 2], 0.0f);
        EXPECT_FLOAT_EQ(vertex[5], -1.0f);
        EXPECT_FLOAT_EQ(vertex[kT1], u[i]);
        EXPECT_FLOAT_EQ(vertex[kT1 + 1], v[i]);
    }
    const int32_t n = mesh->mMesh->m_pMeshData->mVertexCount;
    const int32_t count = mesh->mMesh->m_pMeshData->mIndexCount;
    const auto* indices = static_cast<const uint16_t*>(mesh->mMesh->mShadows[kMeshIndices]);
    const int32_t expected[6] = {n - 4, n - 2, n - 3, n - 3, n - 2, n - 1};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(indices[count - 6 + i], expected[i]) << i;
    }
}

// Material 3 puts its picture's middle at the middle of the face.
TEST_F(MeshQuadsTest, MaterialThreeIsCentred)
{
    GO_Mesh* mesh = Shape(4.0f, 2.0f, 3);
    const float k = 0.039f;
    const float e = -4.0f * k * 0.5f;
    const float f = 2.0f * k * 0.5f;
    const float u[4] = {0.5f - e, 0.5f - e, 0.5f + e, 0.5f + e};
    const float v[4] = {0.5f + f, 0.5f - f, 0.5f + f, 0.5f - f};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, i)[kT1], u[i]);
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, i)[kT1 + 1], v[i]);
    }
}

// Smaller device pictures tile less often: 512 / width times the scale.
TEST_F(MeshQuadsTest, ADevicePicturesWidthScalesTheTiling)
{
    struct Case
    {
        int32_t width;
        float factor;
    };
    const Case cases[] = {{16, 32.0f}, {32, 16.0f}, {64, 8.0f}, {128, 4.0f}, {256, 2.0f}};
    GO_Mesh* plain = Shape(4.0f, 2.0f, kMaterialWood);
    const float plainU = Quad(plain, kMeshMainVertices, 3)[kT1];
    ASSERT_GT(plainU, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        int32_t device = 0;
        int32_t part = 0;
        ASSERT_TRUE(DeviceWithPictureWidth(c.width, device, part));
        GO_Mesh* mesh = Shape(4.0f, 2.0f, kMaterialWood);
        mesh->mDeviceType = device;
        mesh->mPicIndex = part;
        mesh->UpdatePictureQuad(0, 0.039f);
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, 3)[kT1], plainU * c.factor);
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, 0)[kT1 + 1], Quad(plain, kMeshMainVertices, 0)[kT1 + 1] * c.factor);
    }
}

// A land mine shows frame 2 of its strip: the frame's opaque rectangle, and
// with flip set the picture upside down.
TEST_F(MeshQuadsTest, ADeviceShowsItsPictureFrameAndFlipSwapsItsRows)
{
    GO_Mesh* mesh = Shape(4.0f, 2.0f, kMaterialWood);
    mesh->mDeviceType = 0;
    mesh->mPicObject = 3;
    mesh->mPicIndex = 0;
    mesh->mPicObjectFrame = 2;
    mesh->UpdatePartGeometry();
    const Vector4& r = gPictureFrameBounds[(3 * kDeviceParts + 0) * kDeviceFrames + 2];
    ASSERT_LT(r.x, r.z);
    EXPECT_FLOAT_EQ(mesh->mPicRect[0], r.x / 64.0f);
    EXPECT_FLOAT_EQ(mesh->mPicRect[1], r.y / 64.0f);
    EXPECT_FLOAT_EQ(mesh->mPicRect[2], r.z / 64.0f);
    EXPECT_FLOAT_EQ(mesh->mPicRect[3], r.w / 64.0f);
    EXPECT_FLOAT_EQ(mesh->mBoxSize.x, 4.0f) << "the box is given back";
    EXPECT_FLOAT_EQ(mesh->mTextureOffset.x, (r.x - 1.0f) * 0.05f);

    const float* rect = mesh->mPicRect;
    for (int32_t flip : {0, 1})
    {
        SCOPED_TRACE(flip);
        mesh->UpdatePictureQuad(flip, 0.039f);
        const float va = flip != 0 ? rect[3] : rect[1];
        const float vb = flip != 0 ? rect[1] : rect[3];
        const float u[4] = {rect[0], rect[0], rect[2], rect[2]};
        const float v[4] = {va, vb, va, vb};
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, i)[kT0], u[i]) << i;
            EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, i)[kT0 + 1], v[i]) << i;
        }
    }
    // A picture shown once takes its rectangle as its second coordinates too.
    mesh->mMeshType = kMeshPart;
    mesh->UpdatePictureQuad(0, 0.039f);
    EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, 1)[kT1 + 1], rect[3]);
    EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, 2)[kT1], rect[2]);

    // The land mine strip has 8 frames: frame 9 has nothing to show, and the
    // rectangle of the last frame shown stays.
    const float shown[4] = {rect[0], rect[1], rect[2], rect[3]};
    mesh->mPicObjectFrame = 9;
    mesh->UpdatePartGeometry();
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(mesh->mPicRect[i], shown[i]) << i;
    }
}

TEST_F(MeshQuadsTest, RodTypesSetTheFaceWidthAndTheEndQuads)
{
    const float widths[4] = {0.75f, 0.99f, 1.2f, 1.4f};
    for (int32_t type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        GO_Mesh* rod = Shape(2.0f, 6.0f, 34, kMeshPart);
        rod->mRodType = type;
        rod->UpdatePartGeometry();
        EXPECT_FLOAT_EQ(Quad(rod, kMeshMainVertices, 0)[kP], -1.0f * widths[type]);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshMainVertices, 3)[kP], 1.0f * widths[type]);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshMainVertices, 0)[kP + 1], 3.0f);
        // The lower end below the rod, the upper end above it.
        EXPECT_FLOAT_EQ(Quad(rod, kMeshSecondVertices, 0)[kP], 1.8f);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshSecondVertices, 0)[kP + 1], -3.6f);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshSecondVertices, 1)[kP + 1], -3.0f - 0.1f + 1.2f);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshThirdVertices, 3)[kP], 1.7f);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshThirdVertices, 0)[kP + 1], 3.6f);
        EXPECT_FLOAT_EQ(Quad(rod, kMeshThirdVertices, 0)[kP + 2], -0.01f);
        // The rod texture runs along the length.
        EXPECT_FLOAT_EQ(Quad(rod, kMeshMainVertices, 1)[kT0 + 1], 6.0f / 2.0f * 0.125f * 0.4f);
    }
}

// Pistons, torches, lamps and rods write finite part quads of their own
// sizes (joint materials have no heat cap to divide by).
TEST_F(MeshQuadsTest, PistonTorchLampAndRodPartsAreFinite)
{
    struct Case
    {
        int32_t material;
        float piston;
        float faceScale;
        float upperX; // the part buffer's x factor
    };
    const Case cases[] = {{31, 1.0f, 1.1f, -1.1f}, {31, 2.0f, 1.35f, 1.35f}, {32, 0.0f, 0.45f, 1.9f},
                          {33, 0.0f, 0.4f, 1.3f}, {34, 0.0f, 0.75f, 1.7f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material);
        GO_Mesh* mesh = Shape(2.0f, 4.0f, c.material, kMeshPart);
        mesh->mPistonNumber = c.piston;
        mesh->UpdatePartGeometry();
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshMainVertices, 2)[kP], 1.0f * c.faceScale);
        EXPECT_FLOAT_EQ(Quad(mesh, kMeshThirdVertices, 2)[kP], 1.0f * c.upperX);
        for (int32_t buffer : {kMeshMainVertices, kMeshSecondVertices, kMeshThirdVertices})
        {
            for (int32_t i = 0; i < 4; ++i)
            {
                for (int32_t f = 0; f < kFloats; ++f)
                {
                    EXPECT_TRUE(std::isfinite(Quad(mesh, buffer, i)[f])) << buffer << " " << i << " " << f;
                }
            }
        }
    }
}

TEST_F(MeshQuadsTest, OtherLinkedObjectSkipsThisMesh)
{
    GO_Mesh* self = Shape(1.0f, 1.0f, kMaterialWood);
    GO_Mesh* other = Shape(1.0f, 1.0f, kMaterialWood);
    ObjectLink toSelf{self, self->mUID};
    ObjectLink toOther{other, other->mUID};
    const ObjectLinkList none;
    const ObjectLinkList onlySelf{&toSelf};
    const ObjectLinkList selfFirst{&toSelf, &toOther};
    const ObjectLinkList otherFirst{&toOther, &toSelf};
    EXPECT_EQ(self->OtherLinkedObject(none), nullptr);
    EXPECT_EQ(self->OtherLinkedObject(onlySelf), self);
    EXPECT_EQ(self->OtherLinkedObject(selfFirst), other);
    EXPECT_EQ(self->OtherLinkedObject(otherFirst), other);
}

// Rope links hang from joints; a link reaches halfway to the rope link at
// the joint's other end and keeps its own half height (plus a tenth) where
// there is none.
TEST_F(MeshQuadsTest, ARopeLinkStretchesToItsNeighbour)
{
    const float h = 1.0f;
    GO_Mesh* link = Shape(0.4f, h, kMaterialRubber);
    GO_Mesh* below = Shape(0.4f, h, kMaterialRubber);
    GO_Mesh* joint = Shape(0.5f, 0.5f, 27, kMeshPart);
    link->mIsRope = true;
    below->mIsRope = true;
    link->mPosition = VectorSet(2.0f, 5.0f, 0.0f, 1.0f);
    below->mPosition = VectorSet(2.0f, 1.8f, 0.0f, 1.0f);
    link->LinkMutual(joint);
    joint->LinkMutual(below);
    link->UpdatePartGeometry();
    const float d = 3.2f;
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 0)[kP + 1], h / 2 * (1.0f + 0.1f)) << "no neighbour above";
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 2)[kP + 1], h / 2 * (1.0f + 0.1f));
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 1)[kP + 1], -h / 2 * (d / h + 0.1f)) << "stretched down";
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 3)[kP + 1], -h / 2 * (d / h + 0.1f));
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 3)[kP], 0.2f);

    // A joint whose other end is no rope link leaves the link its own height.
    below->mIsRope = false;
    link->UpdatePartGeometry();
    EXPECT_FLOAT_EQ(Quad(link, kMeshMainVertices, 1)[kP + 1], -h / 2 * 1.1f);
}

// Picture indices come from level files; outside the tables (40 devices, 2
// parts, 64 frames) the shape draws without a picture and says so once.
TEST_F(MeshQuadsTest, OutOfTablePictureIndicesFromALevelFileDrawNothingAndLogOnce)
{
    struct Case
    {
        int32_t device;
        int32_t picIndex;
        int32_t picObject;
        int32_t frame;
    };
    const Case cases[] = {{40, 0, 3, 0}, {3, 2, 3, 0}, {3, -1, 3, 0}, {0, 0, 40, 0},
                          {0, 0, -1, 0}, {0, 0, 3, 64}, {0, 0, 3, -5}, {1000000, 7, 99, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.picIndex << " " << c.picObject << " " << c.frame);
        auto* stored = new std::vector<LinePoint*>();
        for (const Vector4& corner : {VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 1, 0, 0),
                                      VectorSet(-1, 1, 0, 0)})
        {
            LinePoint* point = AllocLinePoint(nullptr);
            point->mPos = corner;
            stored->push_back(point);
        }
        gLineObjects.push_back(stored);
        gLineObjectOwnerIds.push_back(new int32_t(77));
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("GO_Mesh");
        element->SetAttribute("UID", 77);
        element->SetAttribute("mesh_type", kMeshStatic);
        element->SetAttribute("mDeviceType", c.device);
        element->SetAttribute("mPicIndex", c.picIndex);
        element->SetAttribute("mPicObject", c.picObject);
        element->SetAttribute("mPicObjectFrame", c.frame);
        {
            LogCapture log;
            GO_Mesh mesh;
            mesh.LoadXml(element);
            ASSERT_EQ(mesh.mDeviceType, c.device);
            ASSERT_NE(mesh.mMesh, nullptr);
            mesh.FinishBuild(true);
            for (int32_t frame = 0; frame < 5; ++frame)
            {
                mesh.UpdatePartGeometry();
            }
            EXPECT_FLOAT_EQ(mesh.mPicRect[0], 0.0f);
            EXPECT_FLOAT_EQ(mesh.mPicRect[2], 1.0f);
            EXPECT_FLOAT_EQ(Quad(&mesh, kMeshMainVertices, 3)[kT0], 1.0f) << "no frame rectangle";
            const auto lines = log.LinesWith("outside the");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
        }
        ClearLineObjects();
    }
}

// Without buffers no quad is written, but a device still takes its
// frame's rectangle.
TEST_F(MeshQuadsTest, AMeshWithoutARenderMeshStillTakesItsPictureRectangle)
{
    GO_Mesh mesh;
    mesh.mMaterialType = 34;
    mesh.mIsRope = true;
    mesh.mDeviceType = 3;
    mesh.mPicObject = 3;
    mesh.UpdatePictureQuad(1, 0.039f);
    mesh.UpdatePartGeometry();
    mesh.SetPartQuad(1.0f, 0.0f, 1.0f, kMeshThirdVertices);
    EXPECT_EQ(mesh.mMesh, nullptr);
    const Vector4& r = gPictureFrameBounds[(3 * kDeviceParts + 0) * kDeviceFrames + 0];
    EXPECT_FLOAT_EQ(mesh.mPicRect[2], r.z / 64.0f);
}
