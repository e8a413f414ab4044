// The front end's frame and its overlays, drawn by the game's own render on
// the pages of the menu tree, with the front end's state set as its update
// would leave it: the page title by page types and transition, the hint
// panel's slide and fade, the colour filter's target and easing, the
// fly-in's fade and frozen frame, the windows at the selected button, the
// scene lights and the loading frame of the input.

#include "render/GLTestEnv.h"

#include "backgrounds/BackgroundDevice.h"
#include "backgrounds/World.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/Camera.h"
#include "render/PredicatedTiling.h"
#include "render/TextManager.h"

#include "MenuPages.h"
#include "OwnedUIFixture.h"
#include "support/DrawCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using menu_pages::kRoot;
using menu_pages::kModeList;
using menu_pages::kWorldList;
using menu_pages::kLevelList;
using menu_pages::kComic;
// Pages of the menu tree: the root, 1 UP's mode list, the Adventure's
// world list, the Intro's level list and its comic pages, the Bonus list.
constexpr int32_t kBonusList = 42;

// Keeps only the low byte of each unit, so it is exact for the ASCII titles used here and would
// garble others. The string must be non-null and end in a zero unit. Used on both sides of a
// comparison so that a failure prints readable text.
std::string Narrow(const char16_t* wide)
{
    std::string text;
    for (; *wide != 0; ++wide)
    {
        text += static_cast<char>(*wide);
    }
    return text;
}

// Records the backdrop world's screen rectangles; everything else is drawn.
class RecordingDevice : public BackgroundDevice
{
public:
    // Notes the texture and colour and then passes the call on unchanged, so the frame is still
    // really drawn while the test looks at the list. The list only grows; a test that looks at one
    // frame clears mRects before rendering it.
    void ScreenRect(float x, float y, float width, float height, Texture* texture, const Vector4& colour, float ua,
                    float va, float ub, float vb, int32_t pixelShader, int32_t vertexShader, float z) override
    {
        mRects.push_back({texture, colour});
        BackgroundDevice::ScreenRect(x, y, width, height, texture, colour, ua, va, ub, vb, pixelShader, vertexShader,
                                     z);
    }
    struct Rect
    {
        Texture* texture;
        Vector4 colour;
    };
    std::vector<Rect> mRects;
};

// The three ScopedGlobal members are set when the fixture is constructed, before SetUp runs, and
// go after TearDown, so the globals hold test values for the whole life of the front end under
// test.
class FrontEndRenderTest : public QueuedTextsUITest
{
protected:
    void SetUp() override
    {
        QueuedTextsUITest::SetUp();
        // Players 0 and mode 0 are the second row of each index in the colour table, whose indices
        // are shifted by one; hence the [1][1] lookups in the filter tests below.
        gUI->mPlayers = 0;
        gUI->mMode = 0;
        Show(kRoot);
    }
    void TearDown() override
    {
        // Neither the observer nor the font is put back by a member, so both are reset by hand.
        // The font needs it because drawing a page title leaves gTextFont at 0.
        gShaderPipe->mScreenRectObserver = nullptr;
        gTextFont = 1;
        QueuedTextsUITest::TearDown();
    }

    UIPage& Page(int32_t id) { return gUI->mPages[id]; }
    UIPage& Current() { return *gUI->mCurrentPage; }
    // The page at rest, as the update leaves it after its transition.
    void Show(int32_t id)
    {
        // The page index, the page pointer and the finished transition are set before the updates,
        // which work on the current page. Both updates get a step of 0, so they settle the page's
        // state without moving time on.
        gUI->mCurrentPageIndex = id;
        gUI->mCurrentPage = &Page(id);
        gUI->mPreviousPage = nullptr;
        gUI->mTransitionProgress = 1.0f;
        gUI->mCurrentPage->Update(0.0f);
        gUI->UpdateFocus(0.0f);
    }
    // A transition from one page to another, that far on.
    void Move(int32_t from, int32_t to, float progress)
    {
        // Show must come first: it clears the previous page and sets the progress to 1, and the
        // lines after it overwrite just those to put the transition back under way.
        Show(to);
        gUI->mPreviousPage = &Page(from);
        gUI->mTransitionProgress = progress;
        // Forward means toward the page with the larger origin z, so the direction follows from
        // the two pages and a test need not name it.
        gUI->mForward = Page(to).mOrigin.z > Page(from).mOrigin.z ? 1 : 0;
    }
    float Width() const { return Render::Instance()->GetWidth(); }
    float Height() const { return Render::Instance()->GetHeight(); }

    ScopedGlobal<World*> mWorld{gCurrentWorld, nullptr};
    ScopedGlobal<int32_t> mCaptureMode{gCaptureMode, 1};
    // 0.9 differs from both fade starts the fly-in test expects, 0.71 and 0.86, so that test can
    // only pass if the frame writes the global itself.
    ScopedGlobal<float> mFadeStart{gLaunchFadeStart, 0.9f};
};

// In the first half the title is that of the page being left and sits at y -50; in the second half
// it is that of the page being entered. At 0.7 the second half is 0.4 done, and 20.56 = -50 + 90 x
// (1 - 0.6 x 0.6 x 0.6), on its way to 40 at rest. The root has no title of its own, so entering
// the mode list shows none at 0.3, while going back to the root shows the mode list's.
TEST_F(FrontEndRenderTest, PageTitleFollowsThePageTypesAndTheTransitionsFirstHalf)
{
    const struct
    {
        const char* name;
        int32_t from; // -1: the page at rest
        int32_t to;
        float progress;
        int32_t mode;
        const char16_t* title; // null: none
        // Used for the red channel, and it also selects the expected alpha: 255 goes with 255, 230
        // with 250. Only the row going back to the root has 255, and that row has no holder
        // either.
        int32_t shade;
        float holder; // width; 0 none
        float y;
    } cases[] = {
        {"root at rest", -1, kRoot, 1.0f, 0, nullptr, 0, 0.0f, 40.0f},
        {"back to the root", kModeList, kRoot, 0.3f, 0, u"Mode Select", 255, 0.0f, -50.0f},
        {"mode list entered, first half", kRoot, kModeList, 0.3f, 0, nullptr, 0, 0.0f, -50.0f},
        {"mode list entered, second half", kRoot, kModeList, 0.7f, 0, u"Mode Select", 230, 300.0f, 20.56f},
        {"back to the mode list", kWorldList, kModeList, 0.3f, 0, u"Area Select", 230, 300.0f, -50.0f},
        {"world list", -1, kWorldList, 1.0f, 0, u"Area Select", 230, 300.0f, 40.0f},
        {"bonus world list", -1, kBonusList, 1.0f, 4, u"Bonus Mode Select", 230, 300.0f, 40.0f},
        {"world list entered", kModeList, kWorldList, 0.3f, 0, u"Mode Select", 230, 300.0f, -50.0f},
        {"back to the world list", kLevelList, kWorldList, 0.3f, 0, u"Level Select", 230, 300.0f, -50.0f},
        {"level list", -1, kLevelList, 1.0f, 0, u"Level Select", 230, 300.0f, 40.0f},
        {"level list entered", kWorldList, kLevelList, 0.3f, 0, u"Area Select", 230, 300.0f, -50.0f},
        {"comic pages", -1, kComic, 1.0f, 0, u" Story", 230, 220.0f, 40.0f},
        {"comic pages entered, first half", kLevelList, kComic, 0.3f, 0, u"Level Select", 230, 300.0f, -50.0f},
        {"comic pages entered, second half", kLevelList, kComic, 0.7f, 0, u" Story", 230, 220.0f, 20.56f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.from < 0)
        {
            Show(c.to);
        }
        else
        {
            Move(c.from, c.to, c.progress);
        }
        // Written for each row after the page is set up, because the bonus row's mode 4 would
        // otherwise carry over and change the title of the rows after it.
        gUI->mMode = c.mode;
        const DrawnPass drawn = CaptureDrawing([] { gUI->RenderPageTitle(); });
        const std::vector<ScreenRectRecord> holders = drawn.With(gUI->mHolderTitleTexture);
        // An exact comparison is fine here, as the value is a literal from the table and not a
        // computed width.
        if (c.holder == 0.0f)
        {
            EXPECT_TRUE(holders.empty());
        }
        else
        {
            ASSERT_EQ(holders.size(), 1u);
            EXPECT_FLOAT_EQ(holders[0].width, c.holder);
            EXPECT_FLOAT_EQ(holders[0].height, 110.0f);
            EXPECT_FLOAT_EQ(holders[0].x, 20.0f);
            // The holder moves with the text, 40 above it: y 40 puts it at 0, y -50 at -90.
            EXPECT_NEAR(holders[0].y, c.y - 40.0f, 0.01f);
        }
        if (c.title == nullptr)
        {
            EXPECT_TRUE(drawn.texts.empty());
            // Rows without a title stop here; there is no text entry to look at, and the font
            // check below applies only after a title was drawn.
            continue;
        }
        ASSERT_EQ(drawn.texts.size(), 1u);
        const TextEntry& text = drawn.texts[0];
        EXPECT_EQ(Narrow(text.mText), Narrow(c.title));
        EXPECT_FLOAT_EQ(text.mX, 80.0f);
        EXPECT_NEAR(text.mY, c.y, 0.01f);
        EXPECT_EQ(text.mR, c.shade);
        EXPECT_EQ(text.mA, c.shade == 255 ? 255 : 250);
        EXPECT_EQ(text.mFont, 1) << "the large font";
        EXPECT_EQ(gTextFont, 0) << "and the normal one after";
    }
}

// The world list does have a title with players at 0, as the title test shows, so the player count
// is the only thing that can take it away here.
TEST_F(FrontEndRenderTest, NoPageTitleOnTheSharedSettingsAndAwardsBranches)
{
    Show(kWorldList);
    for (int32_t players : {2, 3, 4})
    {
        gUI->mPlayers = players;
        const DrawnPass drawn = CaptureDrawing([] { gUI->RenderPageTitle(); });
        EXPECT_TRUE(drawn.quads.empty()) << players;
        EXPECT_TRUE(drawn.texts.empty()) << players;
    }
}

// The panel's amount a is the clock capped at 1, less the launch timer, held at 0 or more: clock 2
// and launch 0.3 give 0.7. A backdrop pulse of 0.5 brings it to 0 outright. The holder's fade is
// eased as 1 - (1 - a) x (1 - a), so 0.5 gives 0.75 and 0.7 gives 0.91, while the glyphs and
// labels fade with plain a.
TEST_F(FrontEndRenderTest, HintPanelSlidesInWithTheClockAndLeavesDuringAFlyIn)
{
    const struct
    {
        const char* name;
        float clock;
        float launch;
        float pulse;
        float a;
        float slide;
    } cases[] = {
        {"menus start", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"half a second in", 0.5f, 0.0f, 0.0f, 0.5f, 0.75f},
        {"settled", 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
        {"a fly-in under way", 2.0f, 0.3f, 0.0f, 0.7f, 0.91f},
        // Late in a fly-in nothing is left to fade: no alpha below 0.
        {"a fly-in near its end", 1.0f, 1.4f, 0.0f, 0.0f, 0.0f},
        {"a backdrop pulse", 1.0f, 0.0f, 0.5f, 0.0f, 0.0f},
    };
    Show(kWorldList);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUI->mClock = c.clock;
        gUI->mLaunchTimer = c.launch;
        gUI->mBackdropPulse = c.pulse;
        const DrawnPass drawn = CaptureDrawing([] { gUI->RenderButtonHints(); });
        // The panel is pushed right by the part not yet in: at a = 0.5 that is 133.12, and at a =
        // 0 the holder starts exactly at the right edge of the window.
        const float offset = (1.0f - c.a) * 266.24f;
        const std::vector<ScreenRectRecord> holder = drawn.With(gUI->mHolderButtonTexture);
        ASSERT_EQ(holder.size(), 1u);
        EXPECT_NEAR(holder[0].x, Width() - 266.24f + offset, 0.01f);
        EXPECT_NEAR(holder[0].y, Height() - 148.48f, 0.01f);
        EXPECT_NEAR(holder[0].colour.w, 0.8f * c.slide, 1e-4f);
        // Looked up by texture, so the order in which the two glyphs are drawn does not matter:
        // index 1 is the upper one, beside the Back label, and index 0 the lower.
        const std::vector<ScreenRectRecord> b = drawn.With(gUI->mButtonTextures[1]);
        const std::vector<ScreenRectRecord> a = drawn.With(gUI->mButtonTextures[0]);
        ASSERT_EQ(b.size(), 1u);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_NEAR(b[0].x, Width() - 205.0f + offset, 0.01f);
        EXPECT_FLOAT_EQ(b[0].y, 610.0f) << "glyph rows at fixed window heights";
        EXPECT_NEAR(a[0].x, Width() - 225.0f + offset, 0.01f);
        EXPECT_FLOAT_EQ(a[0].y, 640.0f);
        EXPECT_NEAR(a[0].colour.w, c.a, 1e-4f);
        const TextEntry* back = drawn.Text(u"Back");
        ASSERT_NE(back, nullptr);
        // Measured from the glyph's drawn position and not from the window, so label and glyph are
        // held to sliding together.
        EXPECT_NEAR(back->mX, b[0].x + 55.0f, 0.01f);
        EXPECT_FLOAT_EQ(back->mY, 630.0f);
        // The text's alpha runs from 0 to 255, and the tolerance of 1 leaves room for rounding:
        // 0.7 x 255 is 178.5.
        EXPECT_NEAR(back->mA, c.a * 255.0f, 1.0f);
    }
    gUI->mLaunchTimer = 0.0f;
    gUI->mBackdropPulse = 0.0f;
}

TEST_F(FrontEndRenderTest, HintReadsNextOnComicPagesAndSelectElsewhere)
{
    gUI->mClock = 1.0f;
    for (int32_t page : {kComic, kLevelList, kRoot})
    {
        Show(page);
        gUI->UpdateComicSlide();
        const DrawnPass drawn = CaptureDrawing([] { gUI->RenderButtonHints(); });
        const bool comic = page == kComic;
        // Both labels are checked on each page, so a page showing both, or neither, fails as well.
        EXPECT_EQ(drawn.Text(u"Next") != nullptr, comic) << page;
        EXPECT_EQ(drawn.Text(u"Select") != nullptr, !comic) << page;
    }
}

// The table is indexed by players + 1, mode + 1 and entry, so [1][0][0] is the mode list's first
// entry and [1][1][2] the Adventure's entry 2. The level list and the comic pages have no colour
// of their own and take that of the world chosen on the way to them.
TEST_F(FrontEndRenderTest, ColourFilterTakesItsTargetByPageType)
{
    // Slots as the player's selection left them on the way to the comic pages.
    Page(kModeList).mSelectedSlot = 0;
    // The three lists on the way have different slots, 0, 2 and 1, so reading the slot of the
    // wrong page gives a different entry. The level list's own slot 1 must not be the one used.
    Page(kWorldList).mSelectedSlot = 2;
    Page(kLevelList).mSelectedSlot = 1;
    Page(kComic).mSelectedSlot = 0;
    const ItemColorTable& colours = gUI->mItemColors;
    const struct
    {
        const char* name;
        int32_t page;
        Vector4 colour; // before its strength
        float strength;
    } cases[] = {
        {"mode list: its own entry", kModeList, colours[1][0][0], 0.9f},
        {"world list: its own entry", kWorldList, colours[1][1][2], 0.9f},
        {"level list: its world", kLevelList, colours[1][1][2], 0.9f},
        {"comic pages: the world list's entry", kComic, colours[1][1][2], 1.0f},
    };
    // A frame long enough for the easing to reach its target in one step.
    Globals::gElapsedTime = 1.0f / (0.03f * 60.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Show(c.page);
        // Starts from zero for each page. The share eased per frame is 0.03 x 60 x the elapsed
        // time, which the frame set above makes 1, so the stored colour ends on the target and can
        // be compared with it directly.
        gUI->mScene.mFilterColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        // The comic pages are drawn only when the filter is called with mode 1, the lists only
        // with mode 0; the wrong mode would leave the colour at zero.
        const int32_t mode = c.page == kComic ? 1 : 0;
        const DrawnPass drawn = CaptureDrawing([mode] { gUI->RenderColourFilter(mode); });
        const Vector4 f = gUI->mScene.mFilterColor;
        EXPECT_NEAR(f.x, c.colour.x * c.strength, 1e-5f);
        EXPECT_NEAR(f.y, c.colour.y * c.strength, 1e-5f);
        EXPECT_NEAR(f.z, c.colour.z * c.strength, 1e-5f);
        // The filter's w goes to 0.3 on each of these pages; the strength scales only x, y and z.
        EXPECT_NEAR(f.w, 0.3f, 1e-5f);
        const std::vector<ScreenRectRecord> quads = drawn.With(gUI->mPauseFilterTexture);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].width, Width());
        EXPECT_FLOAT_EQ(quads[0].height, Height());
        // The quad carries the colour after this frame's easing, not the one it had on entry.
        EXPECT_FLOAT_EQ(quads[0].colour.x, f.x);
    }
    // Nothing selected: the filter goes.
    Show(kWorldList);
    // A slot of -1 means no selection, and must not be used as an index into the table. The filter
    // starts from a visible colour here, so reaching zero shows that it was eased away, w
    // included.
    Page(kWorldList).mSelectedSlot = -1;
    gUI->mScene.mFilterColor = VectorSet(0.5f, 0.5f, 0.5f, 0.3f);
    gUI->RenderColourFilter(0);
    EXPECT_NEAR(gUI->mScene.mFilterColor.x, 0.0f, 1e-6f);
    EXPECT_NEAR(gUI->mScene.mFilterColor.w, 0.0f, 1e-6f);
}

TEST_F(FrontEndRenderTest, ColourFilterEasesByFrameScaleAndDrawsOnlyInItsOwnMode)
{
    Show(kWorldList);
    Page(kWorldList).mSelectedSlot = 0;
    const Vector4 target = gUI->mItemColors[1][1][0];
    // A frame twice as long takes a step exactly twice as large: from zero, w becomes 0.009 at
    // scale 1 and 0.018 at scale 2. The step is linear in time, not compounded.
    for (float scale : {1.0f, 2.0f})
    {
        Globals::gElapsedTime = scale / 60.0f;
        gUI->mScene.mFilterColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        gUI->RenderColourFilter(0);
        EXPECT_NEAR(gUI->mScene.mFilterColor.y, target.y * 0.9f * 0.03f * scale, 1e-6f) << scale;
        EXPECT_NEAR(gUI->mScene.mFilterColor.w, 0.3f * 0.03f * scale, 1e-6f) << scale;
    }
    const struct
    {
        int32_t page;
        int32_t mode;
        bool drawn;
    } cases[] = {{kWorldList, 0, true}, {kWorldList, 1, false}, {kComic, 1, true},
                 {kComic, 0, false},    {kRoot, 2, false},      {kLevelList, 0, true}};
    for (const auto& c : cases)
    {
        Show(c.page);
        const Vector4 before = VectorSet(0.2f, 0.2f, 0.2f, 0.2f);
        gUI->mScene.mFilterColor = before;
        const int32_t mode = c.mode;
        const DrawnPass drawn = CaptureDrawing([mode] { gUI->RenderColourFilter(mode); });
        SCOPED_TRACE(testing::Message() << "page " << c.page << " mode " << c.mode);
        EXPECT_EQ(drawn.With(gUI->mPauseFilterTexture).size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
        {
            // Compared exactly, since an untouched value must be bit for bit the same. Even a
            // small easing step in the wrong mode would show.
            EXPECT_EQ(gUI->mScene.mFilterColor.x, before.x) << "no easing where it is not drawn";
        }
    }
}

// A colour of all zeros stands for none given. The overlay then takes the tint's x, y and z but an
// alpha of 0.5 in place of the tint's 1, and draws its text at half size. A given colour is used
// as it is, alpha included, with full-size text.
TEST_F(FrontEndRenderTest, LoadingOverlayTakesTheSceneTintUnlessGivenAColour)
{
    gUI->mSceneTint = VectorSet(0.2f, 0.4f, 0.6f, 1.0f);
    const struct
    {
        Vector4 colour;
        Vector4 quad;
        float scale;
    } cases[] = {{VectorSet(0.0f, 0.0f, 0.0f, 0.0f), VectorSet(0.2f, 0.4f, 0.6f, 0.5f), 0.5f},
                 {VectorSet(1.0f, 0.5f, 0.25f, 0.75f), VectorSet(1.0f, 0.5f, 0.25f, 0.75f), 1.0f}};
    for (const auto& c : cases)
    {
        const Vector4 colour = c.colour;
        const DrawnPass drawn = CaptureDrawing([colour] { gUI->RenderLoadingOverlay(colour); });
        const std::vector<ScreenRectRecord> quads = drawn.With(gUI->mLoadingTexture);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].colour.x, c.quad.x);
        EXPECT_FLOAT_EQ(quads[0].colour.y, c.quad.y);
        EXPECT_FLOAT_EQ(quads[0].colour.w, c.quad.w);
        EXPECT_FLOAT_EQ(quads[0].width, Width());
        const TextEntry* text = drawn.Text(u"Loading...");
        ASSERT_NE(text, nullptr);
        EXPECT_NEAR(text->mScale, c.scale * Render::Instance()->GetScale(), 1e-5f);
        // The text's x is its left edge, so a centred line starts left of the middle. Its exact
        // width is not needed for this check.
        EXPECT_LT(text->mX, Width() * 0.5f) << "centred on the screen";
        EXPECT_FLOAT_EQ(text->mY, Height() * 0.5f);
    }
}

TEST_F(FrontEndRenderTest, APageShownWithoutThePulseReleasesTheBootCoverAndKeepsTheOverlaysPicture)
{
    ScopedGlobal<Texture*> cover{gLoadingCover, gResourceManager->LoadTexture("ui_loading_cover.jpg", false, 1)};
    // Taken before the frame is drawn, so that the check after it can tell that the overlay's
    // picture is still the same object and was not dropped along with the cover.
    Texture* picture = gUI->mLoadingTexture;
    ASSERT_NE(picture, nullptr);
    Show(kWorldList);
    // The pulse must be 0 here: the cover is let go by a page drawn without one.
    gUI->mBackdropPulse = 0.0f;
    gUI->Render(0);
    EXPECT_EQ(gLoadingCover, nullptr) << "the boot's cover is done with";
    EXPECT_EQ(gUI->mLoadingTexture, picture);
    // A later slow step still has its overlay picture.
    const DrawnPass drawn = CaptureDrawing([] { gUI->RenderLoadingOverlay(VectorSet(0.0f, 0.0f, 0.0f, 0.0f)); });
    EXPECT_EQ(drawn.With(picture).size(), 1u);
}

// A light moves 0.07 of the way to its target in a frame of 1/60 second. The lights start from
// zero in each part, so the value after one step is simply the target times 0.07.
TEST_F(FrontEndRenderTest, SceneLightsEaseOncePerPageAndTurnToTheFrontDuringATransition)
{
    Globals::gElapsedTime = 1.0f / 60.0f;
    const Vector4 target = gUI->mSceneLightTargets[0];
    gUI->mSceneLights[0] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    gUI->UpdateSceneLights();
    EXPECT_NEAR(gUI->mSceneLights[0].x, target.x * 0.07f, 1e-6f);
    // In a transition the target leans toward the viewer.
    Move(kRoot, kModeList, 0.5f);
    gUI->mSceneLights[1] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    gUI->UpdateSceneLights();
    const Vector4 t = gUI->mSceneLightTargets[1];
    // Shrinking x and y before normalising raises the share of z. A light along (0.91, -0.35,
    // 0.21) has z 0.21 at rest and about 0.49 when turned.
    const Vector4 turned = Vector3Normalize(VectorSet(t.x * 0.4f, t.y * 0.2f, t.z, t.w));
    EXPECT_NEAR(gUI->mSceneLights[1].z, turned.z * 0.07f, 1e-6f);
    EXPECT_GT(std::fabs(turned.z), std::fabs(t.z)) << "more of it faces the viewer";

    // Each page drawn eases them once: twice in a transition frame.
    gUI->mSceneLights[2] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 t2 = gUI->mSceneLightTargets[2];
    const Vector4 turned2 = Vector3Normalize(VectorSet(t2.x * 0.4f, t2.y * 0.2f, t2.z, t2.w));
    gUI->Render(0);
    // Two steps do not add up to 0.14, as the second covers 0.07 of what the first left: 1 - 0.93
    // x 0.93 = 0.1351.
    const float twice = 1.0f - (1.0f - 0.07f) * (1.0f - 0.07f);
    EXPECT_NEAR(gUI->mSceneLights[2].y, turned2.y * twice, 1e-5f);

    // Uploaded with the button's factor: d = k x 0.1.
    gUI->mSceneLights[2] = VectorSet(0.5f, 0.5f, 0.5f, 0.0f);
    gUI->UploadSceneLights(1.0f);
    // With a factor of 1, d is 0.1. The uploaded x is lowered by 0.3, y is scaled by 0.9 and z is
    // lowered by 0.1, so 0.5 in each becomes 0.2, 0.45 and 0.4.
    const float* l2 = gShaderPipe->mPixelConstants[23].mValues;
    EXPECT_NEAR(l2[0], 0.5f - 0.3f, 1e-6f);
    EXPECT_NEAR(l2[1], 0.9f * 0.5f, 1e-6f);
    EXPECT_NEAR(l2[2], 0.5f - 0.1f, 1e-6f);
}

TEST_F(FrontEndRenderTest, LoadingRenderDrawsNothingWhenTheNextPagesPicturesAreLoaded)
{
    // The Adventure's list with the Intro selected: its pictures are those of
    // world 0.
    Show(kWorldList);
    gUI->SelectValue(0);
    ASSERT_NE(Current().mSelectedButton, nullptr);
    // The loading frame looks at the pictures of the page the selected button leads to, so the
    // test first makes sure that this page is the level list whose flag it changes.
    ASSERT_EQ(Current().mSelectedButton->mAction, kLevelList);
    for (int32_t loaded : {1, 0})
    {
        // The flag is kept per world, so it is indexed by the world of the page about to be shown,
        // not of the current one.
        gUI->mWorldImagesLoaded[Page(kLevelList).mWorldId] = loaded;
        const DrawnPass drawn = CaptureDrawing([] { gUI->Render(1); });
        if (loaded != 0)
        {
            // With nothing to load the call leaves the whole frame undrawn, not just the overlay.
            EXPECT_TRUE(drawn.quads.empty());
            EXPECT_TRUE(drawn.texts.empty());
        }
        else
        {
            EXPECT_EQ(drawn.With(gUI->mLoadingTexture).size(), 1u) << "the overlay over the frame";
        }
    }
    // Without the loading flag the frame is drawn whatever is loaded.
    gUI->mWorldImagesLoaded[Page(kLevelList).mWorldId] = 1;
    // The same loaded state that drew nothing with the flag at 1 gives a full frame with 0, and
    // without an overlay.
    const DrawnPass drawn = CaptureDrawing([] { gUI->Render(0); });
    EXPECT_FALSE(drawn.quads.empty());
    EXPECT_TRUE(drawn.With(gUI->mLoadingTexture).empty());
}

TEST_F(FrontEndRenderTest, TheTitlePassRunsOnceInEveryFrame)
{
    const struct
    {
        int32_t from;
        int32_t to;
    } frames[] = {{-1, kRoot}, {-1, kLevelList}, {kWorldList, kLevelList}, {kRoot, kModeList}, {-1, kComic}};
    for (const auto& f : frames)
    {
        if (f.from < 0)
        {
            Show(f.to);
        }
        else
        {
            // Halfway through a transition both pages are drawn, which is where a title pass tied
            // to the drawing of a page would run twice.
            Move(f.from, f.to, 0.5f);
        }
        // The counter keeps running over frames and earlier rows, so only its change over one
        // frame is compared.
        const int32_t before = gUI->mScene.mTitleLogoCalls;
        gUI->Render(0);
        EXPECT_EQ(gUI->mScene.mTitleLogoCalls - before, 1) << f.from << " to " << f.to;
    }
}

// The frame with a backdrop world: the game's editor, screen targets and
// backdrop worlds exist, as they do whenever the menus show.
class FrontEndWorldTest : public FrontEndRenderTest
{
protected:
    // The front end must exist before its worlds are made, and the screen targets are put in place
    // before that too. The targets are created once, shared by the tests of this class and never
    // deleted; only the global pointer is swapped.
    void SetUp() override
    {
        FrontEndRenderTest::SetUp();
        // Made once the window is open, for the program.
        static PredicatedTiling* targets = new PredicatedTiling();
        mSavedTargets = gPredicatedTiling;
        gPredicatedTiling = targets;
        gUI->InitializeWorlds();
        mSavedDevice = SetBackgroundDevice(&mDevice);
    }
    void TearDown() override
    {
        // The recording device is a member and dies with the fixture, so the former one must be
        // back before that. The screen targets are put back last, so that the front end is torn
        // down while the ones it drew with are still current.
        SetBackgroundDevice(mSavedDevice);
        FrontEndRenderTest::TearDown();
        gPredicatedTiling = mSavedTargets;
    }

    Editor mEditor;
    // Declared after mEditor on purpose: members are destroyed in reverse order, so the global
    // stops pointing at the editor before the editor goes.
    ScopedGlobal<EditorState*> mEditorGlobal{gEditorState, &mEditor};
    PredicatedTiling* mSavedTargets = nullptr;
    RecordingDevice mDevice;
    BackgroundDevice* mSavedDevice = nullptr;
};

// The two start values hold beyond the cameras at -140 and -340: -100 still gives 0.71 and -500
// still 0.86. The backdrop's filter fades with the square of what is left of the fly-in, so its
// alpha is 0.49 at p = 0.3 and 0.0025 at p = 0.95.
TEST_F(FrontEndWorldTest, FlyInFadesTheBackdropAndShowsTheLevelsFrameFromItsFadeStart)
{
    const struct
    {
        float z;        // the level's preview camera distance
        float start;    // where its frame takes over
    } cameras[] = {{-140.0f, 0.71f}, {-100.0f, 0.71f}, {-340.0f, 0.86f}, {-500.0f, 0.86f}};
    Show(kLevelList);
    for (const auto& camera : cameras)
    {
        gUI->mSnapShotPosition = VectorSet(10.0f, 20.0f, camera.z, 0.0f);
        // The middle two values lie 0.002 either side of the start, so they catch a switch that
        // comes even slightly early or late.
        for (float p : {0.3f, camera.start - 0.002f, camera.start + 0.002f, 0.95f})
        {
            SCOPED_TRACE(testing::Message() << "z " << camera.z << " p " << p);
            // The timer counts seconds, so the share p is scaled by the fly-in's length of 1.5:
            // 0.3 becomes 0.45.
            gUI->mLaunchTimer = p * kLaunchDuration;
            mDevice.mRects.clear();
            gUI->Render(0);
            EXPECT_NEAR(gLaunchFadeStart, camera.start, 1e-5f);
            bool faded = false;
            bool frozen = false;
            for (const RecordingDevice::Rect& rect : mDevice.mRects)
            {
                // The null check matters: with no filter texture, an untextured rectangle would
                // match and pass for the fade.
                if (rect.texture == gUI->mBgFilterTexture && gUI->mBgFilterTexture != nullptr)
                {
                    faded = true;
                    EXPECT_NEAR(rect.colour.w, (1.0f - p) * (1.0f - p), 1e-4f);
                }
                frozen = frozen || rect.texture == gPredicatedTiling->mCaptureTargetB;
            }
            EXPECT_TRUE(faded);
            // Before the start the frozen frame must be absent, and after it present; both are
            // checked because a frame shown too early would hide the fade.
            EXPECT_EQ(frozen, p > camera.start) << "the level's frame from the fade start on";
        }
    }
    gUI->mLaunchTimer = 0.0f;
}

TEST_F(FrontEndWorldTest, TheBlankTextureBorrowsTheScreenTargetAndNeverReleasesIt)
{
    Show(kLevelList);
    gUI->mLaunching = 1;
    gUI->mLaunchTimer = 0.3f;
    gUI->Render(0);
    const uint32_t target = gPredicatedTiling->mSceneTarget->mName;
    ASSERT_NE(target, 0u);
    EXPECT_EQ(gUI->mBlankTexture->mName, target);
    EXPECT_EQ(gCaptureMode, 1) << "front-end frames again after the level's";
    // The front end goes (a test's own does); the screen target stays whole.
    gUI = mSavedUI;
    // Destroyed here and not left to TearDown, so that the target can be looked at afterwards. The
    // global was pointed back first and does not dangle.
    mUI.reset();
    EXPECT_EQ(gPredicatedTiling->mSceneTarget->mName, target);
    // The name alone proves little, as the number would stay in the field after the texture was
    // deleted. OpenGL itself is asked whether it still is a texture.
    EXPECT_EQ(glIsTexture(target), GL_TRUE);
}

// The window's corners as they stood when the backdrop world and its
// clipped tint were done: later passes set their own (the title pass over a
// level list clips to the whole window).
Vector4 gWindowAfterWorld[2] = {};
// Called with the name of each traced step and acts on one of them. Constant 27 holds the four
// corners' x values and constant 28 their y values, which is how the test below reads them.
void KeepWindowAfterWorld(const char* step)
{
    if (std::strcmp(step, "UIScene::RenderBackdrop") == 0)
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            const float* v = gShaderPipe->mPixelConstants[27 + i].mValues;
            gWindowAfterWorld[i] = VectorSet(v[0], v[1], v[2], v[3]);
        }
    }
}

TEST_F(FrontEndWorldTest, LevelPageDrawsItsWorldAndCutsTheWindowAtTheSelectedButton)
{
    Show(kLevelList);
    gUI->SelectValue(1);
    const UIButton* selected = Current().mSelectedButton;
    ASSERT_NE(selected, nullptr);
    const int32_t world = Current().mWorldId;
    {
        // The hook lives only inside these braces, so the later frames of this test cannot
        // overwrite the corners kept from this one.
        const ScopedGlobal<FrameTraceHook> hook(gFrameTraceHook, KeepWindowAfterWorld);
        gUI->Render(0);
    }
    EXPECT_EQ(gCurrentWorld, gUI->mWorlds[world]);
    EXPECT_EQ(gUI->mWorldDrawn[world], 1) << "buttons do not draw it again";
    EXPECT_FALSE(mDevice.mRects.empty()) << "the world's plate";

    // The window: the square of side 10 round the selected button, in
    // device units of the front-end camera.
    const Camera& camera = *gUI->mCamera;
    const Vector4 centre = camera.WorldToScreen(VectorSet(selected->mPosition.x, selected->mPosition.y,
                                                          selected->mPosition.z, 1.0f));
    // Half the side of 10 in x and y, at the button's own depth, so the perspective is that of the
    // button.
    const Vector4 corner = camera.WorldToScreen(VectorSet(selected->mPosition.x + 5.0f, selected->mPosition.y + 5.0f,
                                                          selected->mPosition.z, 1.0f));
    const float xs[4] = {gWindowAfterWorld[0].x, gWindowAfterWorld[0].y, gWindowAfterWorld[0].z,
                         gWindowAfterWorld[0].w};
    const float ys[4] = {gWindowAfterWorld[1].x, gWindowAfterWorld[1].y, gWindowAfterWorld[1].z,
                         gWindowAfterWorld[1].w};
    const float halfWidth = Width() * 0.5f;
    const float halfHeight = Height() * 0.5f;
    // Screen pixels become device units by taking off half the window and dividing by that half,
    // so the left edge is -1 and the right edge 1; y is negated because it runs down the screen.
    // Corners 0 and 2 differ in x, and corners 0 and 1 in y, so their means give the centre.
    // Corner 2 has the larger x and corner 0 the larger y in the world.
    EXPECT_NEAR(0.5f * (xs[0] + xs[2]), (centre.x - halfWidth) / halfWidth, 1e-3f);
    EXPECT_NEAR(0.5f * (ys[0] + ys[1]), -(centre.y - halfHeight) / halfHeight, 1e-3f);
    EXPECT_NEAR(xs[2], (corner.x - halfWidth) / halfWidth, 1e-3f);
    EXPECT_NEAR(ys[0], -(corner.y - halfHeight) / halfHeight, 1e-3f);

    // The root and the lists show no world of their own.
    for (int32_t page : {kRoot, kWorldList})
    {
        Show(page);
        // Still holds the level page's rectangles, and those of the page before on the second
        // turn.
        mDevice.mRects.clear();
        gUI->Render(0);
        EXPECT_TRUE(mDevice.mRects.empty()) << page;
    }
}
} // namespace
