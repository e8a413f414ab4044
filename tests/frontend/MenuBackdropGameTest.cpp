// The menu backdrop as a player sees it in the running game, read back from
// the window: the sky band across the top in the selection's colour, the
// world ring bent across the window under the pages, rays that move from
// frame to frame, and no clear colour showing on any page the keys reach
// from the first screen down to a level list, at rest or in any frame of
// the transitions between them; and the comic page's own backdrop filling
// the whole window behind its panels.

#include "game/Game.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"

#include "support/DrawCapture.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/PagesCapture.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
int Channel(uint32_t pixel, int channel)
{
    return static_cast<int>((pixel >> (8 * channel)) & 0xFFu);
}

int32_t CountMagenta(const std::vector<uint32_t>& pixels)
{
    return static_cast<int32_t>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
        return Channel(p, 0) > 245 && Channel(p, 1) < 10 && Channel(p, 2) > 245;
    }));
}

// The window's rows from the top, first to last, summed per channel.
void SumRows(const std::vector<uint32_t>& pixels, int32_t first, int32_t last, double (&sum)[3])
{
    for (int32_t y = first; y < last; ++y)
    {
        for (int32_t x = 0; x < kWindowWidth; ++x)
        {
            const uint32_t pixel = pixels[static_cast<size_t>(kWindowHeight - 1 - y) * kWindowWidth + x];
            for (int c = 0; c < 3; ++c)
            {
                sum[c] += Channel(pixel, c);
            }
        }
    }
}

int32_t Brightest(const double (&rgb)[3])
{
    return static_cast<int32_t>(std::max_element(rgb, rgb + 3) - rgb);
}

// Presses the key and reads back every frame until the pages rest again;
// the magenta pixels of the worst frame and the number of frames read.
std::pair<int32_t, int32_t> WorstTransitionFrame(TestInputSource& keys, int scancode)
{
    keys.SetKey(scancode, true);
    std::vector<uint32_t> frame = RunFrameAndReadWindow();
    keys.SetKey(scancode, false);
    int32_t worst = CountMagenta(frame);
    int32_t frames = 1;
    while (gUI->mPreviousPage != nullptr && frames < 120)
    {
        worst = std::max(worst, CountMagenta(RunFrameAndReadWindow()));
        ++frames;
    }
    RunGameFrames(16);
    return {worst, frames};
}
} // namespace

TEST(MenuBackdropGame, TheSkyRingAndRaysShowBehindThePagesAndNoClearShowsOnTheWayToALevelList)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunUntil(240, [] { return gUI->mBackdropPulse <= 0.0f; });
    RunGameFrames(60);

    // The first screen: the sky band's colour is the selected entry's.
    const std::vector<uint32_t> root = RunFrameAndReadWindow();
    EXPECT_EQ(CountMagenta(root), 0);
    double top[3] = {};
    SumRows(root, 0, 40, top);
    const Vector4 sky = gUI->mScene.mSkyColor;
    const double skyRgb[3] = {sky.x, sky.y, sky.z};
    EXPECT_EQ(Brightest(top), Brightest(skyRgb)) << "the top of the window wears the sky band's colour";

    // The ring: quads of the horizon strip in the ring's colour, across the
    // whole width of the window, under the pages' middle.
    const DrawnPass drawn = CaptureDrawing([] { RunGameFrames(1); });
    float left = 1e9f;
    float right = -1e9f;
    int32_t ringQuads = 0;
    for (const ScreenQuadRecord& shape : drawn.shapes)
    {
        if (shape.texture != gUI->mSceneTexture)
        {
            continue;
        }
        ++ringQuads;
        EXPECT_EQ(shape.colour.x, gUI->mScene.mRingColor.x);
        for (const Vector4& corner : shape.corners)
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            EXPECT_GT(corner.y, 200.0f);
        }
    }
    EXPECT_GT(ringQuads, 10);
    EXPECT_LE(left, 0.0f);
    EXPECT_GE(right, static_cast<float>(kWindowWidth));

    // Two frames on the rays have moved: the upper window changes.
    const float phase = gRayPhases[0];
    const std::vector<uint32_t> before = RunFrameAndReadWindow();
    RunGameFrames(1);
    const std::vector<uint32_t> after = RunFrameAndReadWindow();
    EXPECT_GT(gRayPhases[0], phase);
    const std::vector<uint32_t> upperBefore(before.end() - kWindowWidth * 300, before.end());
    const std::vector<uint32_t> upperAfter(after.end() - kWindowWidth * 300, after.end());
    EXPECT_GT(DifferentPixels(upperBefore, upperAfter), 1000);

    // 1 UP, Adventure and the Intro's level list, and back to the first
    // screen: every frame of every transition and every page at rest.
    const struct
    {
        int scancode;
        int32_t page;
    } steps[] = {{SDL_SCANCODE_SPACE, 2}, {SDL_SCANCODE_SPACE, 3}, {SDL_SCANCODE_SPACE, 4},
                 {SDL_SCANCODE_C, 3},     {SDL_SCANCODE_C, 2},     {SDL_SCANCODE_C, 1}};
    for (const auto& step : steps)
    {
        const auto [worst, frames] = WorstTransitionFrame(keys, step.scancode);
        ASSERT_EQ(gUI->mCurrentPageIndex, step.page);
        EXPECT_GT(frames, 5) << "the transition into page " << step.page << " was read frame by frame";
        EXPECT_EQ(worst, 0) << "magenta pixels in a transition frame into page " << step.page;
        EXPECT_EQ(CountMagenta(RunFrameAndReadWindow()), 0) << "page " << step.page << " at rest";
    }
    SetInputSource(nullptr);
    GameShutdown();
}

TEST(MenuBackdropGame, TheStorysComicFillsTheWindowWithItsBackdropTintedByTheClock)
{
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunUntil(240, [] { return gUI->mBackdropPulse <= 0.0f; });

    // 1 UP, Adventure and the Intro's level list; its first entry is the
    // story's comic.
    for (int32_t page : {2, 3, 4})
    {
        PressInMenus(keys, SDL_SCANCODE_SPACE);
        ASSERT_EQ(gUI->mCurrentPageIndex, page);
    }
    for (int32_t step = 0; step < 4 && gUI->mCurrentPage->mSelectedSlot != 0; ++step)
    {
        PressInMenus(keys, SDL_SCANCODE_LEFT);
    }
    ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, 0);
    const auto [worst, frames] = WorstTransitionFrame(keys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPage->mType, 4) << "page " << gUI->mCurrentPageIndex;
    EXPECT_GT(frames, 5);
    EXPECT_EQ(worst, 0) << "magenta pixels in a frame of the way into the comic";

    // Behind the panels (the window just before the pages draw) the comic's
    // backdrop covers every pixel; its tint swings between green and red
    // every ten seconds of the menus' clock, so the red and green of the
    // window follow the clock (read away from the even point between them).
    const auto redness = [] {
        const float f = gUI->mClock * 0.1f - std::floor(gUI->mClock * 0.1f);
        return 1.0f - std::fabs(2.0f * f - 1.0f);
    };
    RunUntil(200, [&] { return std::fabs(redness() - 0.5f) > 0.2f; });
    const bool redder = redness() > 0.5f;
    PagesCapture capture;
    RunGameFrames(1);
    const PagesPicture& picture = capture.Last();
    ASSERT_TRUE(picture.Complete());
    EXPECT_EQ(CountMagenta(picture.under), 0);
    double sum[3] = {};
    SumRows(picture.under, 0, kWindowHeight, sum);
    EXPECT_EQ(sum[0] > sum[1], redder) << "red " << sum[0] << " green " << sum[1] << " at " << gUI->mClock;
    // Not a flat fill: the comic's picture and its turning spots show.
    EXPECT_GT(DifferentPixels(picture.under, std::vector<uint32_t>(picture.under.size(), picture.under[0])),
              kWindowWidth * kWindowHeight / 4);
    EXPECT_EQ(CountMagenta(RunFrameAndReadWindow()), 0);
    SetInputSource(nullptr);
    GameShutdown();
}
