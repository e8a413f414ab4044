// The front end as a new player sees it in the running game, read back from
// the window: the loading page, then the root with the hints sliding in,
// then the Intro's level page over its world's backdrop with the window at
// the selected button; warm frames allocate nothing; a level's fly-in shows
// the level's frame from its fade start.

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"
#include "game/Game.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/Camera.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/DrawCapture.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/PagesCapture.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kIntroStage = 4;

int Channel(uint32_t pixel, int channel)
{
    return static_cast<int>((pixel >> (8 * channel)) & 0xFFu);
}

bool Magenta(uint32_t pixel)
{
    return Channel(pixel, 0) > 245 && Channel(pixel, 1) < 10 && Channel(pixel, 2) > 245;
}

int32_t CountMagenta(const std::vector<uint32_t>& pixels)
{
    int32_t count = 0;
    for (uint32_t pixel : pixels)
    {
        count += Magenta(pixel) ? 1 : 0;
    }
    return count;
}

// What the backdrop world drew in a fly-in frame, drawn all the same: the
// veil's alpha (the fade; -1 when none) and whether the level's frame showed.
class FlyInLog : public BackgroundDevice
{
public:
    void Clear()
    {
        mFade = -1.0f;
        mFrozen = false;
    }
    void ScreenRect(float x, float y, float width, float height, Texture* texture, const Vector4& colour, float ua,
                    float va, float ub, float vb, int32_t pixelShader, int32_t vertexShader, float z) override
    {
        if (texture != nullptr && texture == gUI->mBgFilterTexture)
        {
            mFade = colour.w;
        }
        mFrozen = mFrozen || texture == gPredicatedTiling->mCaptureTargetB;
        BackgroundDevice::ScreenRect(x, y, width, height, texture, colour, ua, va, ub, vb, pixelShader, vertexShader,
                                     z);
    }
    float mFade = -1.0f;
    bool mFrozen = false;
};

// Seen by the screen rectangles the frame draws: the hint holder's left edge.
struct HintHolder : ScreenRectObserver
{
    void OnScreenRect(const ScreenRectRecord& record) override
    {
        if (record.texture == gUI->mHolderButtonTexture)
        {
            x = record.x;
        }
    }
    float x = -1.0f;
};
} // namespace

TEST(FrontEndRenderGame, ANewPlayerSeesTheLoadingPageTheRootAndALevelPageOverItsWorld)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    ASSERT_EQ(gUI->mCurrentPageIndex, 1);

    // The loading page as the boot shows it.
    UIPage* root = gUI->mCurrentPage;
    gUI->mCurrentPage = gUI->GetPage(0);
    const std::vector<uint32_t> loading = RenderStateAndReadWindow();
    gUI->mCurrentPage = root;

    // The hints slide in from the right edge over the first second.
    HintHolder holder;
    gShaderPipe->mScreenRectObserver = &holder;
    RunGameFrames(1);
    const float width = Render::Instance()->GetWidth();
    EXPECT_LT(gUI->mClock, 0.5f);
    EXPECT_GT(holder.x, width - 266.24f + 100.0f) << "still sliding in";
    RunUntil(120, [] { return gUI->mClock > 1.0f; });
    RunGameFrames(1);
    EXPECT_NEAR(holder.x, width - 266.24f, 0.01f) << "in place";
    gShaderPipe->mScreenRectObserver = nullptr;

    // The root at rest is another picture than the loading page.
    const std::vector<uint32_t> rootFrame = RenderStateAndReadWindow();
    EXPECT_GT(DifferentPixels(loading, rootFrame), kWindowWidth * kWindowHeight / 100);

    // 1 UP, Adventure, Intro: the level list over its world's backdrop.
    for (int32_t page : {2, 3, kIntroStage})
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPageIndex, page);
    }
    PressInMenus(keys, SDL_SCANCODE_RIGHT);
    std::vector<uint32_t> levels;
    const DrawnPass drawn = CaptureDrawing([&levels] { levels = RenderStateAndReadWindow(); });
    EXPECT_EQ(CountMagenta(levels), 0) << "the backdrop covers the clear";
    // The world's plate fills the window under the backdrop: the sky band
    // and the rays lie over its top and the page's boxes over its middle,
    // but below them only the world's own scenery and the ground's faint
    // near edge do, so there the frame keeps the plate's colours.
    World* world = gUI->mWorlds[gUI->mCurrentPage->mWorldId];
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->mBackdrop, nullptr);
    std::vector<uint8_t> plate;
    ASSERT_TRUE(world->mBackdrop->ReadPixelsRGBA8(plate));
    const std::vector<ScreenRectRecord> plates = drawn.With(world->mBackdrop);
    ASSERT_FALSE(plates.empty());
    const ScreenRectRecord& rect = plates.front();
    EXPECT_LE(rect.x, 0.0f);
    EXPECT_LE(rect.y, 0.0f);
    EXPECT_GE(rect.x + rect.width, static_cast<float>(kWindowWidth));
    EXPECT_GE(rect.y + rect.height, static_cast<float>(kWindowHeight));
    const int32_t x = kWindowWidth - 10;
    const int32_t column = static_cast<int32_t>((x - rect.x) / rect.width * world->mBackdrop->mWidth);
    double difference = 0.0;
    int32_t samples = 0;
    for (int32_t y = 480; y < kWindowHeight; y += 10)
    {
        const int32_t row = static_cast<int32_t>((y - rect.y) / rect.height * world->mBackdrop->mHeight);
        const size_t texel = (static_cast<size_t>(row) * world->mBackdrop->mWidth + column) * 4;
        const uint32_t shown = levels[static_cast<size_t>(kWindowHeight - 1 - y) * kWindowWidth + x];
        for (int c = 0; c < 3; ++c)
        {
            difference += std::abs(Channel(shown, c) - plate[texel + c]);
            ++samples;
        }
    }
    EXPECT_LT(difference / samples, 25.0) << "the lower window keeps the world plate's colours";

    // Warm frames of the level page allocate nothing.
    RunGameFrames(30);
    AllocationWatch watch(true);
    RunGameFrames(30);
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();

    // Level 1 flies in: the level is drawn into the screen target in the
    // menus' frames, and the backdrop gives way to it from the fade start.
    ASSERT_EQ(gUI->mLevel, 1);
    FlyInLog log;
    BackgroundDevice* device = SetBackgroundDevice(&log);
    HoldKeys(keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_NE(gLevel, nullptr);
    bool sawBackdropOnly = false;
    bool sawLevelFrame = false;
    for (int frame = 0; frame < 120 && gUI->mLaunchTimer > 0.0f &&
                        gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd);
         ++frame)
    {
        log.Clear();
        RunGameFrames(1);
        if (log.mFade < 0.0f)
        {
            continue; // the frame that handed over to the game state
        }
        const float p = gUI->mLaunchTimer / kLaunchDuration;
        EXPECT_NEAR(log.mFade, (1.0f - p) * (1.0f - p), 1e-3f) << p;
        EXPECT_EQ(log.mFrozen, p > gLaunchFadeStart) << p;
        sawBackdropOnly = sawBackdropOnly || !log.mFrozen;
        sawLevelFrame = sawLevelFrame || log.mFrozen;
        EXPECT_EQ(gUI->mBlankTexture->mName, gPredicatedTiling->mSceneTarget->mName)
            << "the blank texture shows the level's frame";
    }
    SetBackgroundDevice(device);
    EXPECT_TRUE(sawBackdropOnly);
    EXPECT_TRUE(sawLevelFrame);
    const float k = std::clamp(1.0f - (-gUI->mSnapShotPosition.z - 140.0f) * 0.005f, 0.0f, 1.0f);
    EXPECT_NEAR(gLaunchFadeStart, 0.86f - 0.15f * k * k * k, 1e-5f);
    RunUntil(60, [] { return gStateManager->mCurrent == gStateManager->GetState(kStateGame); });
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    EXPECT_NE(glIsTexture(gPredicatedTiling->mSceneTarget->mName), GL_FALSE);

    SetInputSource(nullptr);
    GameShutdown();
}

// How much of each root box the window shows when the selection rests on
// it: the pixels inside the box's screen rectangle (as the game projects it
// for the mouse) that the pages' pass changed over the backdrop behind them.
std::vector<int64_t> RootBoxCoverage(TestInputSource& keys)
{
    UIPage& root = *gUI->GetPage(1);
    std::vector<int64_t> covered;
    for (int32_t slot = 0; slot < 6; ++slot)
    {
        if (slot > 0)
        {
            PressInMenus(keys, SDL_SCANCODE_RIGHT);
        }
        RunGameFrames(30);
        PagesCapture capture;
        RunGameFrames(1);
        EXPECT_TRUE(capture.Last().Complete()) << "slot " << slot;
        EXPECT_EQ(root.mSelectedSlot, slot);
        const UIButton* box = root.mSelectedButton;
        if (box == nullptr)
        {
            covered.push_back(0);
            continue;
        }
        covered.push_back(capture.Last().ChangedInside(box->mScreenRect[0], box->mScreenRect[1],
                                                       box->mScreenRect[2], box->mScreenRect[3]));
    }
    for (int32_t slot = 5; slot > 0; --slot)
    {
        PressInMenus(keys, SDL_SCANCODE_LEFT);
    }
    return covered;
}

TEST(FrontEndRenderGame, TheFirstScreenShowsTheRootBoxesAsLargeAsAfterEnteringAndLeavingAPage)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunUntil(240, [] { return gUI->mBackdropPulse <= 0.0f; });
    const std::vector<int64_t> atBoot = RootBoxCoverage(keys);

    PressInMenus(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPageIndex, 2);
    PressInMenus(keys, SDL_SCANCODE_C);
    ASSERT_EQ(gUI->mCurrentPageIndex, 1);
    const std::vector<int64_t> afterLeaving = RootBoxCoverage(keys);

    ASSERT_EQ(atBoot.size(), afterLeaving.size());
    for (size_t slot = 0; slot < atBoot.size(); ++slot)
    {
        // A box the selection rests on is drawn large: well over a tenth of
        // the window's height on each side.
        EXPECT_GT(afterLeaving[slot], 100 * 100) << "slot " << slot;
        EXPECT_GE(atBoot[slot], afterLeaving[slot] * 95 / 100) << "slot " << slot;
    }
    SetInputSource(nullptr);
    GameShutdown();
}
