// Device shapes traced from their generated pictures: the outline encloses
// the picture's opaque texels and no more than a rim round them; a device
// without a picture builds nothing and says so.

#include "support/LogCapture.h"
#include "support/ShapeDrawingWorld.h"

#include "core/draw/PixelRows.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshTextureTables.h"
#include "render/Camera.h"
#include "render/GLTestEnv.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kTexel = 0.05f;
const Vector4 kFocus = VectorSet(70.0f, 40.0f, 0.0f, 1.0f);

class PictureShape : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        InitRenderMeshPools();
        InitPixelRows();
        mWorld = std::make_unique<ShapeDrawingWorld>();
        ClearMeshTextureTables();
        LoadMeshTextureTables();
        mCamera.mLookAt = kFocus;
        gShaderPipe->SetCamera(&mCamera);
    }
    void TearDown() override
    {
        gShaderPipe->SetCamera(nullptr);
        mWorld.reset();
        ClearMeshTextureTables();
        GLTest::TearDown();
    }

    static void FillLevel(size_t count)
    {
        while (gLevel->mObjects.size() < count)
        {
            gLevel->AddGameObject(new GameObject());
        }
    }

    std::unique_ptr<ShapeDrawingWorld> mWorld;
    Camera mCamera;
};

// The opaque texels of a picture, in the rows the trace reads.
struct Opaque
{
    int32_t count = 0;
    int32_t minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    std::vector<std::pair<int32_t, int32_t>> texels;
};

Opaque OpaqueTexels(const Texture* picture)
{
    Opaque o;
    std::vector<uint32_t> words;
    if (!picture->ReadPixelWords(words))
    {
        return o;
    }
    for (int32_t y = 0; y < picture->mHeight; ++y)
    {
        for (int32_t x = 0; x < picture->mWidth; ++x)
        {
            if ((words[static_cast<size_t>(y * picture->mWidth + x)] >> 24) == 0)
            {
                continue;
            }
            ++o.count;
            o.texels.emplace_back(x, y);
            o.minX = std::min(o.minX, x);
            o.maxX = std::max(o.maxX, x);
            o.minY = std::min(o.minY, y);
            o.maxY = std::max(o.maxY, y);
        }
    }
    return o;
}

std::vector<Vector4> WorldOutline(const GO_Mesh* mesh)
{
    std::vector<Vector4> ring;
    for (const LinePoint* p : mesh->mlinepoints)
    {
        ring.push_back(mesh->mPosition + VectorSet(p->mPos.x, p->mPos.y, 0.0f, 0.0f));
    }
    return ring;
}

float Area(const std::vector<Vector4>& ring)
{
    float twice = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const Vector4& a = ring[i];
        const Vector4& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// How far the point lies from the ring's nearest edge.
float DistanceToRing(const std::vector<Vector4>& ring, float x, float y)
{
    float best = 1e9f;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const Vector4& a = ring[i];
        const Vector4& b = ring[(i + 1) % ring.size()];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        const float t = length2 > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return best;
}

bool Inside(const std::vector<Vector4>& ring, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    {
        const Vector4& a = ring[i];
        const Vector4& b = ring[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
        {
            inside = !inside;
        }
    }
    return inside;
}
} // namespace

TEST_F(PictureShape, ATracedDeviceEnclosesItsPicturesOpaqueAreaAtTheCameraFocus)
{
    struct Case
    {
        const char* name;
        int32_t device;
        int32_t part;
    };
    const Case cases[] = {
        {"land mine", 3, 0},     {"toxic barrel (not border-cleared)", 16, 0},
        {"electro gun top", 8, 1}, {"mushroom", 1, 0}, {"rock", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mWorld->NewLevel();
        const Texture* picture = gDevicePictures[c.device][c.part];
        ASSERT_NE(picture, nullptr);
        const Opaque opaque = OpaqueTexels(picture);
        ASSERT_GT(opaque.count, 100);
        LogCapture log;

        GO_Mesh* mesh = mWorld->mPage->CreatePictureShape(c.device, kMaterialMetal, c.part);

        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(log.LinesWith("CreatePictureShape").empty());
        EXPECT_EQ(mesh->mMeshType, kMeshStatic);
        EXPECT_FLOAT_EQ(mesh->mDepth, 2.0f);
        EXPECT_EQ(mesh->mMaterialType, kMaterialMetal);
        EXPECT_EQ(mesh->mDeviceType, c.device);
        EXPECT_EQ(mesh->mPicObject, c.device);
        EXPECT_TRUE(mWorld->mPage->mPath.empty()) << "the trace's points went back to the pool";
        // The picture lies on the shape where its opaque texels start.
        EXPECT_NE(mesh->mTextureOffset.x, 0.0f);

        // Texel (x, y) of the picture lies at the focus plus its place from
        // the middle of the opaque texels, a texel being 0.05 units.
        const std::vector<Vector4> ring = WorldOutline(mesh);
        ASSERT_GE(ring.size(), 3u);
        const float cx = 0.5f * static_cast<float>(opaque.minX + opaque.maxX);
        const float cy = 0.5f * static_cast<float>(opaque.minY + opaque.maxY);
        // The trace keeps a point every 13 texels at most, so its straight
        // edges cut across the curves of the picture a little: a texel may
        // lie outside, but close to the outline.
        int32_t enclosed = 0;
        float farthestOutside = 0.0f;
        for (const auto& [x, y] : opaque.texels)
        {
            const float wx = kFocus.x + (static_cast<float>(x) - cx) * kTexel;
            const float wy = kFocus.y + (static_cast<float>(y) - cy) * kTexel;
            if (Inside(ring, wx, wy))
            {
                ++enclosed;
            }
            else
            {
                farthestOutside = std::max(farthestOutside, DistanceToRing(ring, wx, wy));
            }
        }
        EXPECT_GE(static_cast<float>(enclosed), 0.8f * static_cast<float>(opaque.count))
            << enclosed << " of " << opaque.count << " opaque texels inside the outline";
        EXPECT_LT(farthestOutside, 2.0f * kTexel);
        // About the opaque area: the rim the outline is pushed out by makes
        // up for the cut curves of a small picture, no more.
        const float opaqueArea = static_cast<float>(opaque.count) * kTexel * kTexel;
        EXPECT_GT(Area(ring), 0.85f * opaqueArea);
        EXPECT_LT(Area(ring), 1.2f * opaqueArea);
    }
}

TEST_F(PictureShape, DevicesWithoutAPictureBuildNothingAndSaySo)
{
    // 13 the spaceship, whose picture the front end loads for the space
    // level alone; 10 and 12 are built otherwise; 15 and 17 to 22 have none.
    for (const int32_t device : {10, 12, 13, 15, 17, 18, 19, 20, 21, 22})
    {
        SCOPED_TRACE(device);
        LogCapture log;
        const size_t before = gLevel->mObjects.size();
        EXPECT_EQ(mWorld->mPage->CreatePictureShape(device, 7, 0), nullptr);
        EXPECT_EQ(gLevel->mObjects.size(), before);
        EXPECT_EQ(log.LinesWith("1 CreatePictureShape").size(), 1u);
        EXPECT_TRUE(mWorld->mPage->mPath.empty());
    }
}

TEST_F(PictureShape, ThePictureTablesSlotFallsBackToTheShapeThenTheOutlinePicture)
{
    // The atomic waste has all three pictures.
    Texture* const picture = gDevicePictures[2][0];
    Texture* const shape = gDeviceShapes[2][0];
    Texture* const outline = gDeviceOutlines[2][0];
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(outline, nullptr);
    struct Case
    {
        const char* name;
        Texture* picture;
        Texture* shape;
        Texture* outline;
        const Texture* traced; // null: nothing is built
    };
    const Case cases[] = {
        {"picture", picture, shape, outline, picture},
        {"no picture: the shape", nullptr, shape, outline, shape},
        {"no picture, no shape: the outline", nullptr, nullptr, outline, outline},
        {"none of them", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mWorld->NewLevel();
        gDevicePictures[2][0] = c.picture;
        gDeviceShapes[2][0] = c.shape;
        gDeviceOutlines[2][0] = c.outline;
        LogCapture log;
        GO_Mesh* mesh = mWorld->mPage->CreatePictureShape(2, 7, 0);
        EXPECT_EQ(mesh != nullptr, c.traced != nullptr);
        EXPECT_EQ(log.LinesWith("1 CreatePictureShape").size(), c.traced != nullptr ? 0u : 1u);
        if (mesh != nullptr)
        {
            const float opaqueArea = static_cast<float>(OpaqueTexels(c.traced).count) * kTexel * kTexel;
            const float area = Area(WorldOutline(mesh));
            EXPECT_GT(area, 0.85f * opaqueArea);
            EXPECT_LT(area, 1.2f * opaqueArea);
        }
    }
    gDevicePictures[2][0] = picture;
    gDeviceShapes[2][0] = shape;
    gDeviceOutlines[2][0] = outline;
}

TEST_F(PictureShape, APictureShapeIsBuiltUpTo297ObjectsAndAClearPictureBuildsNothing)
{
    for (const size_t objects : {size_t{297}, size_t{298}})
    {
        SCOPED_TRACE(objects);
        mWorld->NewLevel();
        FillLevel(objects);
        GO_Mesh* mesh = mWorld->mPage->CreatePictureShape(3, 7, 0);
        EXPECT_EQ(mesh != nullptr, objects == 297);
        EXPECT_EQ(gLevel->mObjects.size(), 298u) << "297 and the new shape, or the 298 alone";
    }

    // A picture whose alpha holds nothing opaque: the land mine's copy
    // emptied, as a damaged file would leave it.
    mWorld->NewLevel();
    Texture* mine = gDevicePictures[3][0];
    ASSERT_NE(mine, nullptr);
    ClearTextureRect(mine, mine->mWidth, mine->mHeight);
    ASSERT_EQ(OpaqueTexels(mine).count, 0);
    LogCapture log;
    EXPECT_EQ(mWorld->mPage->CreatePictureShape(3, 7, 0), nullptr);
    EXPECT_TRUE(gLevel->mObjects.empty());
    EXPECT_EQ(log.LinesWith("1 CreatePictureShape").size(), 1u);
    EXPECT_TRUE(mWorld->mPage->mPath.empty());
}
