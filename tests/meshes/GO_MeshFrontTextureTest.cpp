// The front texture of drawn shapes: the mask painted by build type in the
// shared pixel rows, its way into the texture, the material profile and the
// material properties every painting ends with.

#include "core/draw/PixelRows.h"
#include "frontend/FrameSettingsFill.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"
#include "support/LogCapture.h"
#include "support/MeshTextureTablesReset.h"
#include "support/ScopedFileRoots.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shapes built as a level builds them: outline points from the pool, the
// game's build with its front texture in the level's ring, over the game's
// generated assets and texture tables.
class MeshFrontTexture : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        InitRenderMeshPools();
        InitPixelRows();
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        InitMaterialTypes();
        gStateGame->mPhysics->Initialize();
        mSavedLevel = gLevel;
        gLevel = new Level();
        // The level's frame hands the renderer its lights.
        FillFrameSettings();
        ClearMeshTextureTables();
        LoadMeshTextureTables();
    }
    void TearDown() override
    {
        mMeshes.clear();
        ClearMeshTextureTables();
        delete gLevel;
        gLevel = mSavedLevel;
        FillFrameSettings();
        gStateGame->mPhysics->Shutdown();
        GLTest::TearDown();
    }

    GO_Mesh* Build(const std::vector<Vector4>& outline, int32_t material = kMaterialEarth,
                   int32_t meshType = kMeshStatic)
    {
        mMeshes.push_back(std::make_unique<GO_Mesh>());
        GO_Mesh* mesh = mMeshes.back().get();
        mesh->mMaterialType = material;
        for (const Vector4& corner : outline)
        {
            LinePoint* point = AllocLinePoint(mesh);
            point->mPos = corner;
            mesh->mlinepoints.push_back(point);
        }
        mesh->BuildFromLinePoints(meshType, static_cast<int32_t>(outline.size()), mesh->mlinepoints, false, true,
                                  nullptr, false);
        return mesh;
    }

    // The painted image with y upward (the rows hold it flipped, as written).
    static uint32_t Texel(const GO_Mesh* mesh, int32_t x, int32_t y)
    {
        return gPixelRows[mesh->mFrontTextureHeight - 1 - y][x];
    }

    Level* mSavedLevel = nullptr;
    std::vector<std::unique_ptr<GO_Mesh>> mMeshes;
};

// A closed polygon through the corners with points every step along its
// sides, counter-clockwise for counter-clockwise corners.
std::vector<Vector4> Polygon(const std::vector<Vector4>& corners, float step)
{
    std::vector<Vector4> points;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Vector4 a = corners[i];
        const Vector4 b = corners[(i + 1) % corners.size()];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(std::lround(length / step)));
        for (int k = 0; k < n; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            points.push_back(VectorSet(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, 0.0f));
        }
    }
    return points;
}

std::vector<Vector4> TwoByTwoSquare()
{
    return Polygon({VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 1, 0, 0), VectorSet(-1, 1, 0, 0)},
                   0.5f);
}

// Which code a probe expects.
enum Expect : uint32_t
{
    E = 0,
    F = kFrontFill,
    B = kFrontBlack,
    G = kFrontGreen,
};
} // namespace

// The middle row of the 46 x 46 image crosses the square's sides at columns
// 3 and 43 (20 texels a unit, the box centred, +0.5 rounding); the bands
// stand one step (0.051) apart along the sides' normals.
TEST_F(MeshFrontTexture, BuildTypesPaintTheirBandsAndFillOnATwoByTwoSquare)
{
    struct Case
    {
        int32_t type;
        std::vector<Expect> row; // columns 0..7 and 38..45 of the middle row
        bool filled;             // the inside holds the fill
    };
    const Case cases[] = {
        // Plain: the fill, the three border texels trimmed away on all sides.
        {1, {E, E, E, F, F, F, F, F, /**/ F, F, F, F, F, E, E, E}, true},
        // Keeps the black barrier just outside the outline; the green ring goes.
        {2, {E, E, B, F, F, F, F, F, /**/ F, F, F, F, F, F, B, E}, true},
        // Keeps the green rings out to 0.153 outside (the right one is past
        // the image) and 0.102 and 0.153 inside.
        {3, {G, G, B, F, F, G, G, F, /**/ F, F, G, G, F, F, B, G}, true},
        // Bands only: black from 0.102 outside to 0.153 inside, no fill.
        {5, {E, B, B, B, B, B, B, E, /**/ E, E, B, B, B, B, B, B}, false},
    };
    GO_Mesh* mesh = Build(TwoByTwoSquare());
    ASSERT_EQ(mesh->mFrontTextureWidth, 46);
    ASSERT_EQ(mesh->mFrontTextureHeight, 46);
    ASSERT_NE(mesh->FrontTexture(), nullptr);
    const int32_t columns[] = {0, 1, 2, 3, 4, 5, 6, 7, 38, 39, 40, 41, 42, 43, 44, 45};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "build type " << c.type);
        EXPECT_TRUE(mesh->PaintFrontTexture(c.type));
        for (size_t i = 0; i < c.row.size(); ++i)
        {
            // The square is symmetric: the middle column reads as the middle row.
            EXPECT_EQ(Texel(mesh, columns[i], 23), static_cast<uint32_t>(c.row[i])) << "column " << columns[i];
            EXPECT_EQ(Texel(mesh, 23, columns[i]), static_cast<uint32_t>(c.row[i])) << "row " << columns[i];
        }
        EXPECT_EQ(Texel(mesh, 23, 23), c.filled ? kFrontFill : 0u);
        EXPECT_EQ(Texel(mesh, 10, 30), c.filled ? kFrontFill : 0u);
    }
    // The plain build leaves nothing but the fill, and a 3-texel margin.
    ASSERT_TRUE(mesh->PaintFrontTexture(1));
    for (int32_t y = 0; y < 46; ++y)
    {
        for (int32_t x = 0; x < 46; ++x)
        {
            const bool margin = x < 3 || y < 3 || x > 42 || y > 42;
            ASSERT_EQ(Texel(mesh, x, y), margin ? 0u : kFrontFill) << x << ", " << y;
        }
    }
    // Type 0 paints no bands: an empty mask.
    mesh->PaintFrontTexture(0);
    EXPECT_EQ(Texel(mesh, 23, 23), 0u);
}

// What the rows hold after painting is what the texture holds: same rows,
// the same 0xAARRGGBB words, no column shift; 0xff000000 reaches the GL as
// opaque black.
TEST_F(MeshFrontTexture, APaintedMaskReachesItsTextureUnchanged)
{
    // Outlines are kept centred on their box, as the editor stores them.
    GO_Mesh* mesh = Build(Polygon({VectorSet(-1.5f, -0.75f, 0, 0), VectorSet(1.5f, -0.75f, 0, 0),
                                   VectorSet(0.2f, 0.75f, 0, 0)},
                                  0.4f));
    ASSERT_TRUE(mesh->PaintFrontTexture(2));
    const int32_t w = mesh->mFrontTextureWidth;
    const int32_t h = mesh->mFrontTextureHeight;
    std::vector<uint32_t> painted;
    for (int32_t y = 0; y < h; ++y)
    {
        painted.insert(painted.end(), gPixelRows[y], gPixelRows[y] + w);
    }
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> words;
    Texture* texture = mesh->FrontTexture();
    ASSERT_TRUE(texture->ReadPixelsRGBA8(bytes));
    ASSERT_TRUE(texture->ReadPixelWords(words));
    ASSERT_EQ(texture->mWidth, w);
    ASSERT_EQ(texture->mHeight, h);
    int32_t black = 0;
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            const uint32_t texel = words[static_cast<size_t>(y) * w + x];
            ASSERT_EQ(texel, painted[static_cast<size_t>(y) * w + x]) << x << ", " << y;
            if (texel == kFrontBlack)
            {
                const uint8_t* rgba = &bytes[(static_cast<size_t>(y) * w + x) * 4];
                EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0);
                EXPECT_EQ(rgba[3], 255);
                ++black;
            }
        }
    }
    EXPECT_GT(black, 0);
    // Texture row 0 is the top: the triangle's apex is near it, its base
    // (wide) near the bottom.
    const auto filledIn = [&](int32_t row) {
        int32_t count = 0;
        for (int32_t x = 0; x < w; ++x)
        {
            count += painted[static_cast<size_t>(row) * w + x] == kFrontFill ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(filledIn(h - 5), 3 * filledIn(5));
}

// The mass grows with the outline's point count and the material's density,
// never below 0.002; friction and bounce come from the material.
TEST_F(MeshFrontTexture, PaintingStoresTheMaterialsMassFrictionAndBounce)
{
    struct Case
    {
        int32_t points;
        int32_t material;
        float mass;
    };
    const Case cases[] = {
        {40, kMaterialEarth, 0.0648f}, // density 4.0
        {3, kMaterialEarth, 0.002048f},
        {20, 13, 0.005f}, // bamboo, density 1.0
        {1, 47, 0.002f},  // fungus, density 0.4: the least mass
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << " points of material " << c.material);
        std::vector<Vector4> ring;
        for (int32_t i = 0; i < c.points; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(c.points);
            ring.push_back(VectorSet(std::cos(a), std::sin(a), 0.0f, 0.0f));
        }
        GO_Mesh* mesh = Build(ring, c.material);
        ASSERT_EQ(mesh->mlinepoints.size(), static_cast<size_t>(c.points));
        mesh->mSurfaceFriction = -1.0f;
        mesh->mSurfaceBounce = -1.0f;
        mesh->PaintFrontTexture(1);
        EXPECT_NEAR(mesh->mMass, c.mass, 1.0e-6f);
        EXPECT_EQ(mesh->mSurfaceFriction, gMaterialTypes[c.material].friction);
        EXPECT_EQ(mesh->mSurfaceBounce, gMaterialTypes[c.material].bounce);
    }
}

// A mesh without a front-texture slot (the ring was full) paints nothing
// and still gets its material properties.
TEST_F(MeshFrontTexture, AMeshWithoutASlotIsNotPainted)
{
    GO_Mesh* mesh = Build(TwoByTwoSquare());
    // What a mesh made while every ring slot was in use holds.
    mesh->mFrontTextureSlot = -1;
    EXPECT_EQ(mesh->FrontTexture(), nullptr);
    EXPECT_FALSE(mesh->CreateFrontTexture(46, 46));
    gPixelRows[10][10] = 0x12345678u;
    EXPECT_FALSE(mesh->PaintFrontTexture(1));
    EXPECT_EQ(gPixelRows[10][10], 0x12345678u);
    EXPECT_NEAR(mesh->mMass, 0.014112f, 1.0e-6f); // 16 points of earth
}

// A shape wider than the pixel rows can hold keeps an empty texture and
// logs; nothing is written past the rows.
TEST_F(MeshFrontTexture, AShapeTooLargeForThePixelRowsIsNotPainted)
{
    struct Case
    {
        float width;
        float height;
        bool painted;
    };
    const Case cases[] = {
        {99.6f, 2.0f, true},   // W = 1998
        {99.7f, 2.0f, false},  // W = 2000
        {2.0f, 120.0f, false}, // H = 2406
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const float hw = c.width * 0.5f;
        const float hh = c.height * 0.5f;
        GO_Mesh* mesh = Build(Polygon({VectorSet(-hw, -hh, 0, 0), VectorSet(hw, -hh, 0, 0), VectorSet(hw, hh, 0, 0),
                                       VectorSet(-hw, hh, 0, 0)},
                                      1.0f));
        LogCapture log;
        EXPECT_EQ(mesh->PaintFrontTexture(1), c.painted);
        EXPECT_EQ(log.LinesWith("larger than the pixel rows").size(), c.painted ? 0u : 1u);
        if (!c.painted)
        {
            EXPECT_EQ(log.LinesWith("larger than the pixel rows")[0].rfind("1 ", 0), 0u);
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(mesh->FrontTexture()->ReadPixelsRGBA8(bytes));
            bool empty = true;
            for (const uint8_t b : bytes)
            {
                empty = empty && b == 0;
            }
            EXPECT_TRUE(empty);
        }
        EXPECT_GT(mesh->mMass, 0.0f);
    }
}

// Along the sides of a sharp tip the bands lie closer than a texel to the
// outline, and truncation lets the fill slip past the black barrier there:
// the first attempt leaks to the border, the second, one step inward, holds.
TEST_F(MeshFrontTexture, AFillThatLeaksPastASharpTipIsPaintedAgainOneStepInward)
{
    GO_Mesh* mesh = Build(Polygon({VectorSet(-0.5f, -0.125f, 0, 0), VectorSet(0.5f, 0.0f, 0, 0),
                                   VectorSet(-0.5f, 0.125f, 0, 0)},
                                  0.3f));
    const int32_t w = mesh->mFrontTextureWidth;
    const int32_t h = mesh->mFrontTextureHeight;
    ASSERT_EQ(w, 26);
    ASSERT_EQ(h, 11);
    // The first attempt, step by step as the painting makes it.
    ClearTextureMask(w, h);
    mesh->PaintOutlineBand(0.0f, kFrontFill, 0);
    mesh->PaintOutlineBand(-0.051f, kFrontBlack, 1);
    mesh->PaintOutlineBand(-0.102f, kFrontGreen, 1);
    mesh->SpreadFillMarker();
    EXPECT_FALSE(mesh->CheckFillAndTrim(w, h, 0));

    ASSERT_TRUE(mesh->PaintFrontTexture(1));
    int32_t filled = 0;
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            // The second attempt keeps its black barrier on the outline.
            const uint32_t texel = Texel(mesh, x, y);
            ASSERT_TRUE(texel == 0 || texel == kFrontFill || texel == kFrontBlack) << x << ", " << y;
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            ASSERT_FALSE(border && texel != 0) << x << ", " << y;
            filled += texel == kFrontFill ? 1 : 0;
        }
    }
    // The wide end is filled, the space beside the tip is not.
    EXPECT_EQ(Texel(mesh, 8, 5), kFrontFill);
    EXPECT_EQ(Texel(mesh, 20, 3), 0u);
    EXPECT_EQ(Texel(mesh, 20, 7), 0u);
    EXPECT_GT(filled, 20);
}

namespace
{
// The profile's red byte of a pixel code (0xAARRGGBB).
int32_t Red(uint32_t code)
{
    return static_cast<int32_t>((code >> 16) & 0xffu);
}
} // namespace

// Each vertical run of the shape takes the mix picture's rows counted from
// its own top; where two runs meet at a step, the red channel falls by at
// most 10 a texel rightward and 12 leftward.
TEST_F(MeshFrontTexture, TheProfileFollowsEachRunFromItsTopAndLimitsRedSteps)
{
    struct Case
    {
        const char* name;
        bool tallLeft;
        std::vector<Vector4> corners;
        int32_t step; // the limit where the low part meets the tall one
    };
    const Case cases[] = {
        {"tall left", true, {VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 0, 0, 0), VectorSet(0, 0, 0, 0),
                       VectorSet(0, 1, 0, 0), VectorSet(-1, 1, 0, 0)}, 12},
        {"tall right", false, {VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 1, 0, 0), VectorSet(0, 1, 0, 0),
                        VectorSet(0, 0, 0, 0), VectorSet(-1, 0, 0, 0)}, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh* mesh = Build(Polygon(c.corners, 0.25f));
        mesh->mTopTexIndex = 1;
        mesh->mTopTexMixIndex = 7; // the profile that falls off within 41 rows
        mesh->SelectTopTextures();
        ASSERT_NE(mesh->mTopTexture, nullptr);
        ASSERT_NE(mesh->mMixTexture, nullptr);
        std::vector<uint8_t> mixBytes;
        ASSERT_TRUE(mesh->mMixTexture->ReadPixelsRGBA8(mixBytes));
        const int32_t mixWidth = mesh->mMixTexture->mWidth;
        const auto mix = [&](int32_t row, int32_t column) {
            uint32_t texel = 0;
            std::memcpy(&texel, &mixBytes[(static_cast<size_t>(row) * mixWidth + column) * 4], 4);
            return texel;
        };
        ASSERT_TRUE(mesh->PaintFrontTexture(1));
        const int32_t w = mesh->mFrontTextureWidth;
        const int32_t h = mesh->mFrontTextureHeight;
        std::vector<int32_t> top(w, -1);
        for (int32_t x = 0; x < w; ++x)
        {
            for (int32_t y = h - 1; y >= 0 && top[x] < 0; --y)
            {
                top[x] = Texel(mesh, x, y) != 0 ? y : -1;
            }
        }
        // Above the low part, away from the step (where the runs of the
        // black rim begin lower), every texel is its own run's profile.
        for (int32_t x = 0; x < w; ++x)
        {
            if (std::abs(x - w / 2) < 7)
            {
                continue;
            }
            for (int32_t y = 25; top[x] >= 25 && y <= top[x]; ++y)
            {
                ASSERT_EQ(Texel(mesh, x, y), mix(top[x] - y, x)) << x << ", " << y;
            }
        }
        // Below it the shallow run keeps its profile, and from the step
        // the deep run falls away from it by the limit per texel.
        const int32_t y = 20;
        const int32_t step = w / 2;
        const int32_t away = c.tallLeft ? -1 : 1;
        const int32_t shallow = step - away * 6;
        EXPECT_EQ(Texel(mesh, shallow, y), mix(top[shallow] - y, shallow));
        for (int32_t k = 0; k < 5; ++k)
        {
            const int32_t x = step + away * (k + 1);
            ASSERT_GT(top[x], 30);
            const uint32_t natural = mix(top[x] - y, x);
            const uint32_t texel = Texel(mesh, x, y);
            EXPECT_EQ(Red(texel), Red(Texel(mesh, x - away, y)) - c.step) << x;
            EXPECT_GT(Red(texel), Red(natural)) << x;
            EXPECT_EQ(texel & 0xff0000ffu, natural & 0xff0000ffu) << x;
        }
    }

    // No top texture: no profile, the plain fill.
    GO_Mesh* plain = Build(TwoByTwoSquare());
    plain->SelectTopTextures();
    ASSERT_EQ(plain->mTopTexture, nullptr);
    ASSERT_TRUE(plain->PaintFrontTexture(1));
    EXPECT_EQ(Texel(plain, 23, 40), kFrontFill);
    EXPECT_EQ(Texel(plain, 23, 5), kFrontFill);
}

// A mix picture smaller than 512 x 512 (a modded or damaged install) is read
// within its own rows and columns: deep texels take its last row, columns
// repeat across its width.
TEST_F(MeshFrontTexture, TheProfileReadsASmallMixPictureWithinItsSize)
{
    AssetOverlay assets;
    const std::string file = std::string("Textures/") + kHeightMapKindFiles[7];
    assets.Remove(file);
    constexpr int32_t kMixW = 16;
    constexpr int32_t kMixH = 8;
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, kMixW, kMixH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(small, nullptr);
    for (int32_t y = 0; y < kMixH; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(small->pixels) + y * small->pitch);
        for (int32_t x = 0; x < kMixW; ++x)
        {
            // r, g, b, a bytes: each texel tells its own row and column.
            row[x] = 0xff000000u | static_cast<uint32_t>(x * 8) << 8 | static_cast<uint32_t>(200 - y * 8);
        }
    }
    ASSERT_EQ(IMG_SavePNG(small, assets.Path(file).c_str()), 0);
    SDL_FreeSurface(small);
    // The install as the game starts with it.
    ClearMeshTextureTables();
    DiscardResourceManager();
    gResourceManager = new ResourceManager();
    LoadMeshTextureTables();

    GO_Mesh* mesh = Build(TwoByTwoSquare());
    mesh->mTopTexIndex = 1;
    mesh->mTopTexMixIndex = 7;
    mesh->SelectTopTextures();
    ASSERT_EQ(mesh->mMixTexture->mWidth, kMixW);
    std::vector<uint32_t> mixWords;
    ASSERT_TRUE(mesh->mMixTexture->ReadPixelWords(mixWords));
    const auto mix = [&](int32_t row, int32_t column) { return mixWords[static_cast<size_t>(row) * kMixW + column]; };
    ASSERT_TRUE(mesh->PaintFrontTexture(1));
    // The square's top run starts at row 42; the red steps are all equal
    // along a row, so the profile shows unchanged.
    for (int32_t x = 3; x <= 42; ++x)
    {
        for (int32_t depth = 0; depth < 40; ++depth)
        {
            ASSERT_EQ(Texel(mesh, x, 42 - depth), mix(std::min(depth, kMixH - 1), x % kMixW)) << x << ", " << depth;
        }
    }
}

// Build types 6 and 7 grow a region inside the outline's black band (alpha,
// the first byte, keeps the band closed; red, the second, carries the
// region) and fill it with the material picture, one step less opaque;
// type 6 widens it by two texels. A seed outside the shape leaks to the
// border and the next seed, just inside the outline, is taken.
TEST_F(MeshFrontTexture, RegionRefillGrowsInsideTheBlackBandAndTakesTheMaterial)
{
    // A U: the box centre lies in its notch, outside the shape.
    GO_Mesh* mesh = Build(Polygon({VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 1, 0, 0),
                                   VectorSet(0.5f, 1, 0, 0), VectorSet(0.5f, -0.5f, 0, 0),
                                   VectorSet(-0.5f, -0.5f, 0, 0), VectorSet(-0.5f, 1, 0, 0), VectorSet(-1, 1, 0, 0)},
                                  0.25f));
    const int32_t w = mesh->mFrontTextureWidth;
    const int32_t h = mesh->mFrontTextureHeight;
    ASSERT_EQ(w, 46);
    std::vector<uint8_t> material;
    const Texture* picture = gMaterialTextures[mesh->mMaterialType];
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->ReadPixelsRGBA8(material));
    const auto materialTexel = [&](int32_t x, int32_t y) {
        uint32_t texel = 0;
        std::memcpy(&texel, &material[(static_cast<size_t>(y) * picture->mWidth + x) * 4], 4);
        return texel - 0x1000000u;
    };
    struct Case
    {
        int32_t type;
        int32_t firstSet; // the first set column of the middle row
    };
    for (const Case c : {Case{7, 3}, Case{6, 1}})
    {
        SCOPED_TRACE(testing::Message() << "build type " << c.type);
        ASSERT_TRUE(mesh->PaintFrontTexture(c.type));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(mesh->FrontTexture()->ReadPixelsRGBA8(bytes));
        // Texture rows run from the top.
        const auto texel = [&](int32_t x, int32_t row) {
            uint32_t value = 0;
            std::memcpy(&value, &bytes[(static_cast<size_t>(row) * w + x) * 4], 4);
            return value;
        };
        const int32_t middle = h / 2;
        for (int32_t x = 0; x < w; ++x)
        {
            // The band stands on columns 3 and 43 (+0.5 rounding); the
            // write clears the border columns.
            const bool set = x >= c.firstSet && x <= std::min(w - c.firstSet, w - 2);
            ASSERT_EQ(texel(x, middle + 10), set ? materialTexel(x, middle + 10) : 0u) << "column " << x;
        }
        // The arms are the material, the notch between them empty.
        EXPECT_EQ(texel(8, 8), materialTexel(8, 8));
        EXPECT_EQ(texel(37, 8), materialTexel(37, 8));
        EXPECT_EQ(texel(23, 8), 0u);
        EXPECT_EQ(texel(23, 20), 0u);
        EXPECT_GT(mesh->mMass, 0.0f);
    }
}

// Re-meshing reads a painted mask back, wears and erodes it, and traces its
// contour: along a straight edge a point every 13 texels (0.65 units), and
// round the whole shape back to its start.
TEST_F(MeshFrontTexture, TracingAPaintedRectangleGivesAPointEveryThirteenTexels)
{
    GO_Mesh* mesh = Build(Polygon({VectorSet(-1.5f, -1, 0, 0), VectorSet(1.5f, -1, 0, 0), VectorSet(1.5f, 1, 0, 0),
                                   VectorSet(-1.5f, 1, 0, 0)},
                                  0.5f));
    ASSERT_TRUE(mesh->PaintFrontTexture(1));
    ASSERT_TRUE(mesh->PrepareRemeshImage());
    std::vector<LinePoint*> points;
    const int32_t count = mesh->TraceMaskOutline(0.0f, 0.0f, mesh->mFrontTextureWidth + 2,
                                                 mesh->mFrontTextureHeight + 2, points, true, -1, -1);
    ASSERT_GT(count, 8);
    ASSERT_EQ(points.size(), static_cast<size_t>(count));
    int32_t straight = 0;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const Vector4 a = points[i - 1]->mPos;
        const Vector4 b = points[i]->mPos;
        const float step = std::hypot(b.x - a.x, b.y - a.y);
        EXPECT_LE(step, 0.65f * 1.4143f + 1.0e-4f) << i;
        const bool alongAnEdge = std::fabs(a.x - b.x) < 1.0e-4f || std::fabs(a.y - b.y) < 1.0e-4f;
        straight += alongAnEdge && std::fabs(step - 0.65f) < 1.0e-4f ? 1 : 0;
    }
    EXPECT_GE(straight, 6);
    const Vector4 first = points.front()->mPos;
    const Vector4 last = points.back()->mPos;
    // The walk closes within 10 texels of its start, at most 13 after its
    // last point.
    EXPECT_LE(std::fabs(first.x - last.x) + std::fabs(first.y - last.y), 23 * 0.05f + 1.0e-4f)
        << "closed near its start";
    // The traced box is the painted one less the four texels of erosion.
    float minX = 99.0f;
    float maxX = -99.0f;
    for (const LinePoint* p : points)
    {
        minX = std::min(minX, p->mPos.x);
        maxX = std::max(maxX, p->mPos.x);
    }
    EXPECT_NEAR(maxX - minX, 3.0f - 8 * 0.05f, 0.2f);
    FreeLinePoints(points);
}

// RemoveThinPixels clears a one-texel spur off the mask and keeps the
// shape, so the trace that follows never runs out along it.
TEST_F(MeshFrontTexture, ThinPixelsGoBeforeTheTraceSoASpurIsNotFollowed)
{
    // An L: its box has an empty quarter for the spur to run into.
    GO_Mesh* mesh = Build(Polygon({VectorSet(-1, -1, 0, 0), VectorSet(1, -1, 0, 0), VectorSet(1, 0, 0, 0),
                                   VectorSet(0, 0, 0, 0), VectorSet(0, 1, 0, 0), VectorSet(-1, 1, 0, 0)},
                                  0.25f));
    ASSERT_TRUE(mesh->PaintFrontTexture(1));
    const int32_t w = mesh->mFrontTextureWidth;
    const int32_t h = mesh->mFrontTextureHeight;
    // The painted mask, y upward, with a spur from the inner corner out
    // into the empty quarter.
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(w, h, mesh->FrontTexture(), 0, 0, 0);
    FlipPixelRows(w, h);
    for (int32_t x = 24; x < 40; ++x)
    {
        gPixelRows[33][x] = kFrontFill;
    }
    EXPECT_TRUE(mesh->RemoveThinPixels(w, h));
    for (int32_t x = 26; x < 40; ++x)
    {
        EXPECT_EQ(gPixelRows[33][x], 0u) << x;
    }
    EXPECT_EQ(gPixelRows[33][12], kFrontFill);
    EXPECT_EQ(gPixelRows[12][33], kFrontFill);
    EXPECT_FALSE(mesh->RemoveThinPixels(w, h)) << "nothing thin is left";

    std::vector<LinePoint*> points;
    ASSERT_GT(mesh->TraceMaskOutline(0.0f, 0.0f, w, h, points, true, -1, -1), 3);
    for (const LinePoint* p : points)
    {
        // Texel column and row of the point (the shift (0.15, 0.25) taken off).
        const float x = (p->mPos.x - 0.15f) / 0.05f;
        const float y = (p->mPos.y - 0.25f) / 0.05f;
        EXPECT_FALSE(x > 26.5f && y > 26.5f) << x << ", " << y;
    }
    FreeLinePoints(points);
}

// Re-meshing wears the mask by the material's edge mask: a material left
// without one (its picture gone from the install) cannot be re-meshed.
TEST_F(MeshFrontTexture, AMaterialWithoutAnEdgeMaskIsNotReMeshed)
{
    AssetOverlay assets;
    ReloadMeshTextureTablesWithoutPicture(assets, 13);
    ASSERT_EQ(gMaterialEdgeMasks[13][0], nullptr);

    for (const int32_t material : {13, 12})
    {
        SCOPED_TRACE(material);
        GO_Mesh* mesh = Build(TwoByTwoSquare(), material);
        ASSERT_TRUE(mesh->PaintFrontTexture(1));
        EXPECT_EQ(mesh->PrepareRemeshImage(), material != 13);
    }
}

// The editor's triangle cut, for both windings of the outline and both
// tests, clears texels near the triangle and never one outside the corners'
// box enlarged by 4 texels.
TEST_F(MeshFrontTexture, ATriangleCutStaysWithinItsBoxEnlargedByFourTexels)
{
    const std::vector<Vector4> ccw = TwoByTwoSquare();
    const std::vector<Vector4> cw(ccw.rbegin(), ccw.rend());
    const Vector4 a = VectorSet(12, 10, 0, 0);
    const Vector4 b = VectorSet(30, 14, 0, 0);
    const Vector4 c = VectorSet(18, 28, 0, 0);
    for (const bool clockwise : {false, true})
    {
        for (const bool full : {true, false})
        {
            SCOPED_TRACE(testing::Message() << (clockwise ? "clockwise" : "counter-clockwise")
                                            << (full ? ", full test" : ", third edge"));
            GO_Mesh* mesh = Build(clockwise ? cw : ccw);
            ASSERT_EQ(mesh->mWinding < 0.0f, clockwise);
            ASSERT_TRUE(mesh->PaintFrontTexture(1));
            std::vector<uint8_t> before;
            std::vector<uint8_t> after;
            ASSERT_TRUE(mesh->FrontTexture()->ReadPixelsRGBA8(before));
            mesh->PaintFrontTextureTriangle(a, b, c, full);
            ASSERT_TRUE(mesh->FrontTexture()->ReadPixelsRGBA8(after));
            int32_t cleared = 0;
            for (int32_t y = 0; y < 46; ++y)
            {
                for (int32_t x = 0; x < 46; ++x)
                {
                    const size_t at = (static_cast<size_t>(y) * 46 + x) * 4;
                    const bool changed = std::memcmp(&before[at], &after[at], 4) != 0;
                    const bool inBox = x >= 12 - 4 && x <= 30 + 4 && y >= 10 - 4 && y <= 28 + 4;
                    ASSERT_FALSE(changed && !inBox) << x << ", " << y;
                    if (changed)
                    {
                        ASSERT_EQ(after[at + 3], 0) << "cleared";
                        ++cleared;
                    }
                }
            }
            EXPECT_GT(cleared, 0);
        }
    }
}

// The editor's texture copy: the cleared rows are emptied, the source's
// region lands at the destination's offset, and nothing is written past
// either texture.
TEST_F(MeshFrontTexture, CopyTexturePixelsMovesARegionIntoAnotherTexture)
{
    GO_Mesh* source = Build(TwoByTwoSquare());
    GO_Mesh* target = Build(Polygon({VectorSet(-1.5f, -0.5f, 0, 0), VectorSet(1.5f, -0.5f, 0, 0),
                                     VectorSet(1.5f, 0.5f, 0, 0), VectorSet(-1.5f, 0.5f, 0, 0)},
                                    0.5f));
    ASSERT_TRUE(source->PaintFrontTexture(2));
    ASSERT_TRUE(target->PaintFrontTexture(1));
    Texture* from = source->FrontTexture();
    Texture* to = target->FrontTexture();
    std::vector<uint8_t> sourceBytes;
    std::vector<uint8_t> before;
    ASSERT_TRUE(from->ReadPixelsRGBA8(sourceBytes));
    ASSERT_TRUE(to->ReadPixelsRGBA8(before));
    const int32_t tw = to->mWidth;  // 66
    const int32_t th = to->mHeight; // 26
    struct Case
    {
        int32_t dx, dy, sx, sy, clear;
    };
    for (const Case c : {Case{-10, -4, 2, 5, 3}, Case{5, 0, 30, 20, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // Start from the painted target each time.
        target->PaintFrontTexture(1);
        CopyTexturePixels(40, 40, c.dx, c.dy, from, c.clear, c.sx, c.sy, to);
        std::vector<uint8_t> after;
        ASSERT_TRUE(to->ReadPixelsRGBA8(after));
        const int32_t toX = std::max(-c.dx, 0);
        const int32_t toY = std::max(-c.dy, 0);
        for (int32_t y = 0; y < th; ++y)
        {
            for (int32_t x = 0; x < tw; ++x)
            {
                const int32_t fx = x - toX + c.sx;
                const int32_t fy = y - toY + c.sy;
                const bool copied = x >= toX && y >= toY && fx < 40 && fy < 40;
                uint32_t expected = 0;
                if (copied)
                {
                    std::memcpy(&expected, &sourceBytes[(static_cast<size_t>(fy) * 46 + fx) * 4], 4);
                }
                else if (y >= c.clear)
                {
                    std::memcpy(&expected, &before[(static_cast<size_t>(y) * tw + x) * 4], 4);
                }
                uint32_t actual = 0;
                std::memcpy(&actual, &after[(static_cast<size_t>(y) * tw + x) * 4], 4);
                ASSERT_EQ(actual, expected) << x << ", " << y;
            }
        }
    }
}

namespace
{
// A front texture's texels, row 0 the texture's top: written and read
// through the shared rows as the game writes and reads them.
using Texels = std::vector<std::vector<uint32_t>>;

void WriteTexels(Texture* texture, const Texels& texels)
{
    const int32_t h = static_cast<int32_t>(texels.size());
    const int32_t w = static_cast<int32_t>(texels[0].size());
    for (int32_t y = 0; y < h; ++y)
    {
        std::memcpy(gPixelRows[y], texels[y].data(), sizeof(uint32_t) * w);
    }
    SyncPixelRowsWithTextureMode(w, h, texture, 1, 0, 0);
}

Texels ReadTexels(Texture* texture)
{
    const int32_t w = texture->mWidth;
    const int32_t h = texture->mHeight;
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(w, h, texture, 0, 0, 0);
    Texels texels(h, std::vector<uint32_t>(w));
    for (int32_t y = 0; y < h; ++y)
    {
        std::memcpy(texels[y].data(), gPixelRows[y], sizeof(uint32_t) * w);
    }
    return texels;
}

Texels EmptyTexels(int32_t w, int32_t h)
{
    return Texels(h, std::vector<uint32_t>(w, 0u));
}

// Asserts the texture holds the expected texels, naming the first that differs.
void ExpectTexels(Texture* texture, const Texels& expected)
{
    const Texels actual = ReadTexels(texture);
    for (size_t y = 0; y < expected.size(); ++y)
    {
        for (size_t x = 0; x < expected[y].size(); ++x)
        {
            ASSERT_EQ(actual[y][x], expected[y][x]) << "texel " << x << ", " << y;
        }
    }
}

constexpr uint32_t Faded(uint32_t alpha)
{
    return (alpha << 24) | 0x77ff00u;
}
} // namespace

// The editor's region copy: where the source holds texels, the destination
// is marked blocked (it held an opaque red-only texel above 0xff000005) or
// free; blocked marks spread two texels sideways; free runs fade upward from
// alpha 15. Texels outside the moved source stay.
TEST_F(MeshFrontTexture, TheRegionCopyMarksBlockedAndFreeTexelsAndFadesFreeRunsUpward)
{
    GO_Mesh* target = Build(TwoByTwoSquare());
    GO_Mesh* source = Build(TwoByTwoSquare());
    ASSERT_TRUE(target->PaintFrontTexture(1));
    ASSERT_TRUE(source->PaintFrontTexture(1));
    // The source's block of set texels, columns 6..25 and rows 1..10,
    // lands on columns 10..29 and rows 5..14.
    Texels from = EmptyTexels(46, 46);
    for (int32_t y = 1; y <= 10; ++y)
    {
        for (int32_t x = 6; x <= 25; ++x)
        {
            from[y][x] = kFrontFill;
        }
    }
    from[3][8] = 0x00ffffffu; // transparent: not a set texel
    WriteTexels(source->FrontTexture(), from);
    Texels before = EmptyTexels(46, 46);
    before[10][20] = 0xffcc0000u; // red only: blocked
    before[8][12] = kFrontFill;   // low bytes set: free
    before[8][14] = kFrontBlack;  // not above 0xff000005: free
    before[9][28] = kFrontDilation;
    before[2][2] = kFrontFill;    // outside the copy: stays
    WriteTexels(target->FrontTexture(), before);

    target->MaskFrontTextureRegion(source->FrontTexture(), 4, 4);

    Texels expected = before;
    for (int32_t x = 10; x <= 29; ++x)
    {
        // Each column's free run from its bottom row (14) upward.
        uint32_t alpha = 15;
        for (int32_t y = 14; y >= 5; --y)
        {
            const bool blocked = (y == 10 && x >= 18 && x <= 22) || (y == 9 && x >= 26);
            const bool uncopied = x == 12 && y == 7;
            expected[y][x] = blocked ? kFrontBlocked : uncopied ? before[y][x] : Faded(alpha);
            alpha = blocked || uncopied ? 15 : alpha + 1;
        }
    }
    ASSERT_EQ(expected[5][13], Faded(24));
    ASSERT_EQ(expected[5][12], Faded(16)) << "the run restarts above the uncopied texel";
    ASSERT_EQ(expected[9][20], Faded(15));
    ExpectTexels(target->FrontTexture(), expected);
}

// The seam blend over the source's area widened by one texel: nearly empty
// texels next to a set texel with no source under it become seam texels,
// set dark ones the fill, and green ring texels next to a seam take the
// source's texel. Nothing outside the widened area changes.
TEST_F(MeshFrontTexture, TheSeamBlendMarksTheSeamFillsDarkTexelsAndTakesTheSourceOnTheRing)
{
    GO_Mesh* target = Build(TwoByTwoSquare());
    GO_Mesh* source = Build(TwoByTwoSquare());
    ASSERT_TRUE(target->PaintFrontTexture(1));
    ASSERT_TRUE(source->PaintFrontTexture(1));
    constexpr uint32_t kSourceTexel = 0xff123456u;
    Texels from = EmptyTexels(46, 46);
    for (int32_t y = 0; y < 10; ++y)
    {
        for (int32_t x = 0; x < 5; ++x)
        {
            from[y][x] = kSourceTexel + static_cast<uint32_t>(16 * y + x);
        }
    }
    WriteTexels(source->FrontTexture(), from);
    // A set block over columns 10..19, rows 10..19; the source (10 x 10,
    // set in its left half) is placed at (15, 10), so the widened area is
    // columns 14..25 and rows 9..20.
    Texels before = EmptyTexels(46, 46);
    for (int32_t y = 10; y <= 19; ++y)
    {
        for (int32_t x = 10; x <= 19; ++x)
        {
            before[y][x] = kFrontFill;
        }
    }
    before[12][12] = kFrontBlack; // dark, outside the area: stays
    before[12][17] = kFrontBlack; // dark, inside: the fill
    before[13][17] = 0xff101010u; // dark as well
    before[19][16] = kFrontGreen; // next to the seam below: takes the source
    before[15][18] = kFrontGreen; // away from the seam: stays
    before[9][17] = 3;            // nearly empty, its neighbours all under the source: stays
    WriteTexels(target->FrontTexture(), before);

    GO_Mesh::BlendFrontTextureSeam(46, 46, target->FrontTexture(), 10, 10, 15, 10, source->FrontTexture());

    Texels expected = before;
    for (const auto& [x, y] : {std::pair{14, 9}, std::pair{15, 9}, std::pair{14, 20}, std::pair{15, 20}})
    {
        expected[y][x] = kFrontSeam;
    }
    expected[12][17] = kFrontFill;
    expected[13][17] = kFrontFill;
    expected[19][16] = kSourceTexel + 16 * 9 + 1;
    ExpectTexels(target->FrontTexture(), expected);
}

// One shape's mask cut by another's: texels under the source's and black
// band texels go, the rest stays, and the rectangle's border is emptied.
TEST_F(MeshFrontTexture, CopyFrontTexturePixelsCutsTheMaskByTheSourceAndItsBlackBand)
{
    GO_Mesh* target = Build(Polygon({VectorSet(-1.5f, -1.5f, 0, 0), VectorSet(1.5f, -1.5f, 0, 0),
                                     VectorSet(1.5f, 1.5f, 0, 0), VectorSet(-1.5f, 1.5f, 0, 0)},
                                    0.5f));
    GO_Mesh* source = Build(TwoByTwoSquare());
    // Type 2 keeps the black band.
    ASSERT_TRUE(target->PaintFrontTexture(2));
    ASSERT_TRUE(source->PaintFrontTexture(1));
    Texels before = ReadTexels(target->FrontTexture());
    const Texels from = ReadTexels(source->FrontTexture());
    const int32_t w = target->mFrontTextureWidth;
    const int32_t h = target->mFrontTextureHeight;
    ASSERT_EQ(w, 66);
    // Something on the destination's border, to see it emptied.
    before[0][30] = kFrontFill;
    before[h - 1][5] = kFrontGreen;
    WriteTexels(target->FrontTexture(), before);

    target->CopyFrontTexturePixels(source);

    Texels expected = before;
    int32_t black = 0;
    int32_t cut = 0;
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            const bool underSource = x < 46 && y < 46 && from[y][x] != 0;
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            black += before[y][x] == kFrontBlack ? 1 : 0;
            cut += underSource && before[y][x] != 0 ? 1 : 0;
            if (underSource || border || before[y][x] == kFrontBlack)
            {
                expected[y][x] = 0;
            }
        }
    }
    ASSERT_GT(black, 100) << "the black band was painted";
    ASSERT_GT(cut, 100) << "the source covers part of the mask";
    EXPECT_EQ(expected[h / 2 + 20][w / 2 + 20], kFrontFill) << "the mask away from the source stays";
    ExpectTexels(target->FrontTexture(), expected);
}

// A bite taken out of a shared picture: only the texels under the source,
// placed at the offset, go; the border and the black band stay.
TEST_F(MeshFrontTexture, ClearFrontTextureUnderCutsOnlyWhereTheSourceLiesAtItsOffset)
{
    GO_Mesh* target = Build(Polygon({VectorSet(-1.5f, -1.5f, 0, 0), VectorSet(1.5f, -1.5f, 0, 0),
                                     VectorSet(1.5f, 1.5f, 0, 0), VectorSet(-1.5f, 1.5f, 0, 0)},
                                    0.5f));
    GO_Mesh* source = Build(TwoByTwoSquare());
    ASSERT_TRUE(target->PaintFrontTexture(2));
    ASSERT_TRUE(source->PaintFrontTexture(1));
    const Texels before = ReadTexels(target->FrontTexture());
    const Texels from = ReadTexels(source->FrontTexture());
    const int32_t w = target->mFrontTextureWidth;
    const int32_t h = target->mFrontTextureHeight;
    struct Case
    {
        int32_t ox;
        int32_t oy;
    };
    for (const Case c : {Case{10, 5}, Case{-20, 30}})
    {
        SCOPED_TRACE(testing::Message() << "offset " << c.ox << ", " << c.oy);
        WriteTexels(target->FrontTexture(), before);
        target->ClearFrontTextureUnder(source, c.ox, c.oy);
        Texels expected = before;
        int32_t cut = 0;
        for (int32_t y = 0; y < h; ++y)
        {
            for (int32_t x = 0; x < w; ++x)
            {
                const int32_t sx = x - c.ox;
                const int32_t sy = y - c.oy;
                if (sx >= 0 && sy >= 0 && sx < 46 && sy < 46 && from[sy][sx] != 0)
                {
                    cut += expected[y][x] != 0 ? 1 : 0;
                    expected[y][x] = 0;
                }
            }
        }
        EXPECT_GT(cut, 100);
        ExpectTexels(target->FrontTexture(), expected);
    }
}
