// The menu backdrop behind the pages. Without a window: the rays' phases
// wrap and move twice as fast halfway through a transition, the sky scrolls
// once per call, the ground light swings across a row of five entries.
// With the game's shaders and the whole menu tree: the ring's keyframes,
// point count and colour, the tints of the selection, the comic backdrop's
// hue, the ground's drift, the layers' order and programs in a transition
// and a missing picture leaving its layer out.

#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"

#include "OwnedUIFixture.h"
#include "support/DrawCapture.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace
{
constexpr int32_t kPixelMaskedColor = 40;
constexpr int32_t kPixelMasked = 39;
constexpr float kRayStep = 0.0004f; // a ray's move in a frame of a sixtieth

// A front end of the test's own without a window, showing a page of the
// given kind; the rays' phases and the frame time are put back afterwards.
class BackdropStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::copy(std::begin(gRayPhases), std::end(gRayPhases), mSavedPhases.begin());
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
        mPage = &mUI->mPages[1];
        mPage->mType = 0;
        mPage->mPlayers = 0;
        mPage->mMode = 0;
        mUI->mCurrentPage = mPage;
        mUI->mBackdropPulse = 0.0f;
    }
    void TearDown() override
    {
        gUI = mSavedUI;
        mUI.reset();
        std::copy(mSavedPhases.begin(), mSavedPhases.end(), std::begin(gRayPhases));
    }

    ScopedShippedAssets mAssets;
    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, 1.0f / 60.0f};
    ScopedGlobal<Vector4> mLightParams{gGroundLightParams, gGroundLightParams};
    std::array<float, kRayCount> mSavedPhases = {};
    UI* mSavedUI = gUI;
    std::unique_ptr<UI> mUI;
    UIPage* mPage = nullptr;
};
} // namespace

TEST_F(BackdropStepTest, ARayPassingTheEndComesBackAtTheStartAndTheStepDoublesHalfwayThroughATransition)
{
    gRayPhases[0] = 0.9998f;
    gRayPhases[1] = 0.5f;
    mUI->mScene.RenderLightRays(0);
    EXPECT_NEAR(gRayPhases[0], 0.9998f + kRayStep - 1.0f, 1e-6f) << "past 1 it comes back at phase - 1";
    EXPECT_NEAR(gRayPhases[1], 0.5f + kRayStep, 1e-6f);

    // The step by how far a transition has gone: up to twice at halfway and
    // back to once at the end.
    UIPage& left = mUI->mPages[2];
    left.mType = 1;
    mUI->mPreviousPage = &left;
    const struct
    {
        float t;
        float factor;
    } cases[] = {{0.0f, 1.0f}, {0.25f, 1.5f}, {0.5f, 2.0f}, {0.75f, 1.5f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        mUI->mTransitionProgress = c.t;
        gRayPhases[1] = 0.25f;
        mUI->mScene.RenderLightRays(1);
        EXPECT_NEAR(gRayPhases[1] - 0.25f, kRayStep * c.factor, 1e-6f) << "t " << c.t;
    }
}

TEST_F(BackdropStepTest, TheSkyScrollsOncePerCallFasterGoingDeeperAndBackGoingBack)
{
    UIScene& scene = mUI->mScene;
    const Vector4 start = scene.mSkyScroll;
    scene.RenderSkyBand(0);
    scene.RenderSkyBand(0);
    EXPECT_NEAR(scene.mSkyScroll.x, start.x - 0.0002f, 1e-6f);
    EXPECT_NEAR(scene.mSkyScroll.y, start.y + 2.0f * 2.0f * 0.0007f, 1e-6f);
    EXPECT_NEAR(scene.mSkyScroll.z, scene.mSkyScroll.x + 1.0f, 1e-6f);
    EXPECT_NEAR(scene.mSkyScroll.w, scene.mSkyScroll.y + 1.0f, 1e-6f);

    // A transition's frame runs the pass twice, so the scroll moves twice.
    UIPage& left = mUI->mPages[2];
    left.mType = 1;
    mUI->mPreviousPage = &left;
    for (const auto& [forward, k] : {std::pair{1, 0.0022f}, std::pair{0, -0.0008f}})
    {
        mUI->mForward = forward;
        const float v = scene.mSkyScroll.y;
        scene.RenderSkyBand(0);
        scene.RenderSkyBand(1);
        EXPECT_NEAR(scene.mSkyScroll.y, v + 2.0f * 2.0f * k, 1e-6f) << "forward " << forward;
    }

    // Nothing moves while the start pulse holds the backdrop back.
    mUI->mBackdropPulse = 1.0f;
    const Vector4 held = scene.mSkyScroll;
    scene.RenderSkyBand(0);
    EXPECT_EQ(scene.mSkyScroll.y, held.y);

    // The scroll wraps below 1.
    mUI->mBackdropPulse = 0.0f;
    mUI->mPreviousPage = nullptr;
    scene.mSkyScroll = VectorSet(0.0f, 0.9995f, 1.0f, 1.9995f);
    scene.RenderSkyBand(0);
    EXPECT_NEAR(scene.mSkyScroll.y, 0.9995f + 0.0014f - 1.0f, 1e-6f);
}

TEST_F(BackdropStepTest, TheGroundLightSwingsAcrossFiveEntriesAndStaysCentredOverSix)
{
    const struct
    {
        int32_t buttons;
        int32_t selected;
        float side;
        float strength;
    } cases[] = {
        {5, 0, 1.0f, 0.6f},  {5, 1, 0.5f, 0.9f},  {5, 2, 0.0f, 1.2f}, {5, 3, -0.5f, 1.5f},
        {5, 4, -1.0f, 1.8f}, {6, 0, 0.0f, 1.2f},  {6, 5, 0.0f, 1.2f}, {9, 3, 0.0f, 1.2f},
    };
    for (const auto& c : cases)
    {
        mPage->mButtonCount = c.buttons;
        mPage->mSelectedSlot = c.selected;
        mUI->mScene.SetGroundLights(kZero);
        EXPECT_NEAR(gGroundLightParams.x, c.side, 1e-6f) << c.buttons << " buttons, entry " << c.selected;
        EXPECT_NEAR(gGroundLightParams.y, c.strength, 1e-6f) << c.buttons << " buttons, entry " << c.selected;
        EXPECT_NEAR(gGroundLightPos.y, -((c.selected + 1.0f) / (c.buttons + 1.0f) * 300.0f - 150.0f), 1e-4f);
    }
    // Without a selection the light takes the side and strength it is given.
    mPage->mSelectedSlot = -1;
    mUI->mScene.SetGroundLights(VectorSet(0.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_NEAR(gGroundLightParams.x, 0.25f, 1e-6f);
    EXPECT_NEAR(gGroundLightParams.y, 0.85f, 1e-6f);
}

namespace
{
// The whole menu tree over the game's shaders; the rays' phases, the ring's
// target colour and the ground-light statics are put back afterwards.
class BackdropDrawTest : public OwnedDrawnUITest
{
protected:
    void SetUp() override
    {
        OwnedDrawnUITest::SetUp();
        std::copy(std::begin(gRayPhases), std::end(gRayPhases), mSavedPhases.begin());
        mSavedRing = gRingTargetColor;
        mSavedLight = gGroundLightParams;
        mSavedTarget = gGroundLightTarget;
        mSavedPos = gGroundLightPos;
        // The frame draws through the front end's camera.
        mSavedCamera = gShaderPipe->GetCamera();
        gShaderPipe->SetCamera(mUI->mCamera);
    }
    void TearDown() override
    {
        std::copy(mSavedPhases.begin(), mSavedPhases.end(), std::begin(gRayPhases));
        gRingTargetColor = mSavedRing;
        gGroundLightParams = mSavedLight;
        gGroundLightTarget = mSavedTarget;
        gGroundLightPos = mSavedPos;
        gShaderPipe->SetCamera(mSavedCamera);
        OwnedDrawnUITest::TearDown();
    }

    UIScene& Scene() { return mUI->mScene; }
    // The first page of the tree of a type.
    int32_t FirstPageOfType(int32_t type)
    {
        for (int32_t id = 0; id < UI::kPageCount; ++id)
        {
            if (mUI->mPages[id].mType == type)
            {
                return id;
            }
        }
        return -1;
    }
    // Shows page id at rest.
    UIPage* Show(int32_t id)
    {
        UIPage* page = mUI->GetPage(id);
        mUI->mCurrentPageIndex = id;
        mUI->mCurrentPage = page;
        mUI->mPreviousPage = nullptr;
        return page;
    }
    static std::vector<ScreenQuadRecord> ShapesWith(const DrawnPass& drawn, const Texture* texture)
    {
        std::vector<ScreenQuadRecord> found;
        for (const ScreenQuadRecord& shape : drawn.shapes)
        {
            if (shape.texture == texture)
            {
                found.push_back(shape);
            }
        }
        return found;
    }

    // The material pictures the ground draws, as the boot fills them.
    struct MaterialPictures
    {
        MaterialPictures() { LoadMeshTextureTables(); }
        ~MaterialPictures() { ClearMeshTextureTables(); }
    };

    std::array<float, kRayCount> mSavedPhases = {};
    Vector4 mSavedRing = {};
    Vector4 mSavedLight = {};
    Vector4 mSavedTarget = {};
    Vector4 mSavedPos = {};
    Camera* mSavedCamera = nullptr;
};

void ExpectColour(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST_F(BackdropDrawTest, TheRingOpensFromKeyframeZeroRestsOnKeyframeOneAndLeavesItsBottomUndrawn)
{
    Show(1);
    Scene().mMorphPosition = 0.0f;
    Scene().RenderBackdrop(0);
    EXPECT_EQ(Scene().mRingShape.x, 2.0f);
    EXPECT_EQ(Scene().mRingShape.y, 0.85f);
    EXPECT_EQ(Scene().mRingShape.z, 5.0f);
    EXPECT_EQ(Scene().mRingShape.w, 1.5f);
    const int32_t n = Scene().mRingPointCount;
    EXPECT_EQ(n, static_cast<int32_t>((2.0f * 3.14159265f * 2.0f + 0.85f * 0.85f) / 0.1f));
    // At 1280 pixels the points close the ellipse; the quads stop two
    // segments short, and what they leave out lies below the window.
    EXPECT_NEAR(Scene().mRingStep * static_cast<float>(n), 2.0f * 3.14159265f, 1e-4f);
    EXPECT_GT(Scene().mRingQuadsDrawn, 0);
    EXPECT_LE(Scene().mRingQuadsDrawn, n - 2);
    for (int32_t k : {n - 2, n - 1, 0})
    {
        EXPECT_GT(600.0f + 250.0f * Scene().mRingInner[k].y, 720.0f) << "point " << k;
    }
    EXPECT_NEAR(Scene().mRingWindow.x, 0.04f, 1e-6f);
    EXPECT_NEAR(Scene().mRingWindow.z, 0.96f, 1e-6f);

    // The start pulse: keyframe 0 toward 1, and the morph position follows it.
    mUI->mBackdropPulse = 0.5f;
    Scene().RenderBackdrop(0);
    EXPECT_NEAR(Scene().mRingShape.x, 2.5f, 1e-6f);
    EXPECT_NEAR(Scene().mRingShape.z, 4.75f, 1e-6f);
    EXPECT_EQ(Scene().mMorphPosition, -0.5f);

    // At the pulse's start: sky held back, ground and rays, no ring.
    Show(FirstPageOfType(4)); // a comic page would draw its backdrop with the ring
    mUI->mBackdropPulse = 1.0f;
    const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderBackdrop(0); });
    EXPECT_EQ(Scene().mRingQuadsDrawn, 0);
    EXPECT_TRUE(ShapesWith(drawn, mUI->mSceneTexture).empty());
    EXPECT_TRUE(drawn.With(Scene().mComicBackground).empty());
    EXPECT_EQ(ShapesWith(drawn, mUI->mLightRayTexture).size(), 8u);
}

TEST_F(BackdropDrawTest, WithoutASelectionTheRingDarkensTowardBlack)
{
    UIPage* root = Show(1);
    Scene().RenderBackdrop(0);
    const Vector4 entry = mUI->ItemColor(root->mPlayers, root->mMode, root->mSelectedSlot);
    ExpectColour(gRingTargetColor, entry * 0.7f, "the selected entry's colour, darkened");
    root->mSelectedSlot = -1;
    for (int32_t i = 0; i < 300; ++i)
    {
        Scene().RenderBackdrop(0);
    }
    EXPECT_LT(Scene().mRingColor.x + Scene().mRingColor.y + Scene().mRingColor.z, 0.01f);
    EXPECT_NEAR(Scene().mRingColor.w, 0.4f, 1e-3f) << "the alpha follows the morph position, not the colour";
}

TEST_F(BackdropDrawTest, TheSceneTintIsDeepAtTheTopAndTheEntryColourDeeperInBlendingBackOut)
{
    const Vector4 deep = VectorSet(1.17354f, 1.29054f, 0.62754f, 1.0f);
    UIPage* level = mUI->GetPage(4);
    ASSERT_EQ(level->mType, 3);
    const Vector4 entry = mUI->mItemColors[level->mPlayers][0][level->mMode];
    const struct
    {
        int32_t page;
        Vector4 tint;
    } cases[] = {{1, deep}, {2, deep}, {4, entry}};
    for (const auto& c : cases)
    {
        Show(c.page);
        Scene().RenderBackdropTint(0, 0);
        ExpectColour(mUI->mSceneTint, c.tint, "page");
        EXPECT_EQ(mUI->mSceneTint.w, 1.0f);
    }

    // Backing out of a world list into its mode list: the left mode's colour
    // into the deep colour.
    UIPage* modes = Show(2);
    UIPage* worlds = mUI->GetPage(3);
    ASSERT_EQ(worlds->mType, 2);
    mUI->mPreviousPage = worlds;
    mUI->mForward = 0;
    mUI->mTransitionProgress = 0.25f;
    Scene().RenderBackdropTint(0, 0);
    const Vector4 left = mUI->mItemColors[modes->mPlayers][0][worlds->mMode];
    ExpectColour(mUI->mSceneTint, left * 0.75f + deep * 0.25f, "backing out");

    // The transition's pass leaves its own values: the last call wins.
    Show(4);
    Scene().RenderBackdropTint(0, 0);
    Show(1);
    Scene().RenderBackdropTint(1, 0);
    ExpectColour(mUI->mSceneTint, deep, "after the last pass");
    ExpectColour(mUI->mItemTint, VectorSet(0.8f, 0.75f, 0.75f, 1.0f), "above the level lists");
}

TEST_F(BackdropDrawTest, TheComicBackdropTurnsFromGreenToRedAndBackEveryTenSeconds)
{
    Show(FirstPageOfType(4));
    const struct
    {
        float clock;
        Vector4 colour;
    } cases[] = {{0.0f, VectorSet(0.0f, 0.5f, 0.5f, 1.0f)},
                 {5.0f, VectorSet(0.5f, 0.0f, 0.5f, 1.0f)},
                 {10.0f, VectorSet(0.0f, 0.5f, 0.5f, 1.0f)}};
    for (const auto& c : cases)
    {
        mUI->mClock = c.clock;
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderComicBackdrop(0); });
        const std::vector<ScreenRectRecord> backdrop = drawn.With(Scene().mComicBackground);
        ASSERT_EQ(backdrop.size(), 1u) << "clock " << c.clock;
        EXPECT_NEAR(backdrop[0].colour.x, c.colour.x, 1e-3f) << "clock " << c.clock;
        EXPECT_NEAR(backdrop[0].colour.y, c.colour.y, 1e-3f) << "clock " << c.clock;
        EXPECT_EQ(backdrop[0].width, 1280.0f);
        EXPECT_EQ(drawn.With(Scene().mComicSpots).size(), 1u);
    }
    const DrawnPass masked = CaptureDrawing([this] { Scene().RenderComicBackdrop(1); });
    EXPECT_TRUE(masked.quads.empty());
}

TEST_F(BackdropDrawTest, IntoALevelListTheLayersComeInOrderPlainThenClippedWithTheGroundOnlyClipped)
{
    const MaterialPictures pictures;
    Show(4);
    UIPage* worlds = mUI->GetPage(3);
    mUI->mPreviousPage = worlds;
    mUI->mForward = 1;
    mUI->mTransitionProgress = 0.5f;
    Texture* sky = Scene().mSkyMorph;
    Texture* rays = mUI->mLightRayTexture;
    Texture* ring = mUI->mSceneTexture;
    const auto kinds = [&](const DrawnPass& drawn) {
        std::vector<std::pair<char, int32_t>> order;
        for (const ScreenQuadRecord& s : drawn.shapes)
        {
            const char kind = s.world ? 'g' : s.texture == sky ? 's' : s.texture == rays ? 'r' : s.texture == ring ? 'o' : '?';
            if (kind != '?' && (order.empty() || order.back().first != kind))
            {
                order.emplace_back(kind, s.pixelShader);
            }
        }
        return order;
    };
    const DrawnPass plain = CaptureDrawing([this] { Scene().RenderBackdrop(0); });
    const std::vector<std::pair<char, int32_t>> expectedPlain = {{'s', kPixelColor}, {'r', kPixelColor}, {'o', kPixelColor}};
    EXPECT_EQ(kinds(plain), expectedPlain) << "no ground in the plain pass while pages move";

    const DrawnPass tint = CaptureDrawing([this] { Scene().RenderBackdropTint(1, 0); });
    ASSERT_EQ(tint.With(mUI->mBg2Texture).size(), 1u);
    EXPECT_EQ(tint.With(mUI->mBg2Texture)[0].pixelShader, kPixelMasked);
    const DrawnPass clipped = CaptureDrawing([this] { Scene().RenderBackdrop(1); });
    const std::vector<std::pair<char, int32_t>> expectedClipped = {
        {'s', kPixelMaskedColor}, {'g', kPixelGround}, {'r', kPixelMaskedColor}, {'o', kPixelMaskedColor}};
    EXPECT_EQ(kinds(clipped), expectedClipped);
}

TEST_F(BackdropDrawTest, TheGroundHoldsStillWhileAPageSettlesThenDriftsWithTheCamera)
{
    const MaterialPictures pictures;
    UIPage* root = Show(1);
    Camera& camera = *mUI->mCamera;
    const auto groundU = [&] {
        const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderGroundWall(0); });
        float u = -100.0f;
        for (const ScreenQuadRecord& s : drawn.shapes)
        {
            u = s.world ? s.ua : u;
        }
        return u;
    };
    root->mTimeShown = 0.1f;
    camera.mPosition.x = 10.0f;
    EXPECT_NEAR(groundU(), -2.5f, 1e-5f);
    root->mTimeShown = 0.6f;
    camera.mPosition.x = 110.0f;
    EXPECT_NEAR(groundU(), -2.5f, 1e-5f) << "no drift in the first 0.65 s, whatever the camera does";
    root->mTimeShown = 0.7f;
    camera.mPosition.x = 210.0f;
    EXPECT_NEAR(groundU(), -2.5f + 100.0f * 0.03f, 1e-4f);
}

TEST_F(BackdropDrawTest, OnALevelListTheRayFeetLieOnOneLine)
{
    Show(4);
    const DrawnPass drawn = CaptureDrawing([this] { Scene().RenderLightRays(0); });
    const std::vector<ScreenQuadRecord> rays = ShapesWith(drawn, mUI->mLightRayTexture);
    ASSERT_EQ(rays.size(), 8u);
    for (const ScreenQuadRecord& ray : rays)
    {
        EXPECT_EQ(ray.corners[2].y, 240.0f);
        EXPECT_EQ(ray.corners[3].y, 240.0f);
        EXPECT_EQ(ray.corners[0].y, 0.0f);
    }
    // Elsewhere they fan out from a curve.
    Show(1);
    const DrawnPass root = CaptureDrawing([this] { Scene().RenderLightRays(0); });
    float lowest = 0.0f;
    float highest = 1000.0f;
    for (const ScreenQuadRecord& ray : ShapesWith(root, mUI->mLightRayTexture))
    {
        lowest = std::max(lowest, ray.corners[2].y);
        highest = std::min(highest, ray.corners[2].y);
    }
    EXPECT_GT(lowest - highest, 60.0f);
}

TEST_F(BackdropDrawTest, AMissingPictureLeavesItsLayerOutAndIsLoggedOnceAndAReleasedSetQuietly)
{
    Show(1);
    LogCapture log;
    mUI->mLightRayTexture = gResourceManager->GetDefaultTexture();
    const DrawnPass first = CaptureDrawing([this] { Scene().RenderLightRays(0); });
    const DrawnPass second = CaptureDrawing([this] { Scene().RenderLightRays(0); });
    EXPECT_TRUE(first.shapes.empty());
    EXPECT_TRUE(second.shapes.empty());
    EXPECT_EQ(log.LinesWith("no picture for the light rays").size(), 1u);

    // A set released for a launch (the fly-in still draws the menus) is not
    // missing: its layers draw nothing and say nothing.
    mUI->mLightRayTexture = nullptr;
    Scene().ReleaseTextures();
    const DrawnPass released = CaptureDrawing([this] {
        Scene().RenderLightRays(0);
        Scene().RenderBackdrop(0);
    });
    EXPECT_TRUE(ShapesWith(released, mUI->mLightRayTexture).empty());
    EXPECT_TRUE(ShapesWith(released, mUI->mSceneTexture).empty());
    EXPECT_EQ(log.LinesWith("Menu backdrop").size(), 1u) << "only the unreadable picture was logged";
}
