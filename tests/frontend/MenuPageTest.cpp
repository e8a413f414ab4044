// Menu pages: the buttons a page builds from its menu items, the selection
// search, the add limit and the mode icons without GL; the draw passes and
// the loading overlay recorded through the button canvas; and, in the whole
// game, a built page and the overlay read back from the window.

#include "render/GLTestEnv.h"

#include "core/base/FrameTime.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/Camera.h"

#include "OwnedUIFixture.h"

#include "support/AllocationCount.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
UIPageItem Item(int32_t number, float x, int32_t action, int32_t kind, const std::string& picture,
                std::vector<std::string> extras = {})
{
    UIPageItem item;
    item.mNumber = number;
    item.mX = x;
    item.mY = 45.0f;
    item.mZ = 0.0f;
    item.mSize = 8.0f;
    item.mAction = action;
    item.mKind = kind;
    item.mLabel = "Label " + std::to_string(number);
    item.mPicture = picture;
    for (size_t i = 0; i < extras.size() && i < 4; ++i)
    {
        item.mExtra[i] = extras[i];
    }
    return item;
}

// The page of a definition, stamped as the menu tree stamps it. The drawn
// fixtures start with the whole tree built; its pages 86 to 99 stay free.
UIPage& StampPage(int32_t id, int32_t type, int32_t players, int32_t mode, int32_t world)
{
    gUI->mPlayers = players;
    gUI->mMode = mode;
    gUI->mWorld = world;
    gUI->mWorldId = world;
    gUI->mPageDefs[id].Set(UIPageDef(id, 0, type, "Page", "", {}));
    return gUI->mPages[id];
}

int32_t CountNamed(const UIPage& page, const std::string& name)
{
    int32_t count = 0;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        count += page.mButtons[i]->mName == name ? 1 : 0;
    }
    return count;
}

int32_t IndexNamed(const UIPage& page, const std::string& name, int32_t from = 0)
{
    for (int32_t i = from; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i]->mName == name)
        {
            return i;
        }
    }
    return -1;
}

class MenuPageTest : public OwnedUITest
{
};

// Keeps the order in which the page hands its buttons to drawing, and the
// quads and texts they draw.
class PassRecorder : public ButtonCanvas
{
public:
    void BeginButton(const UIButton* button) override { mOrder.push_back(button); }
    void DrawQuad(const ButtonQuad& quad) override { mQuads.push_back(quad); }
    void DrawText(float, float, const char16_t* text, float, const Vector4& colour, int32_t) override
    {
        mTexts.emplace_back(text);
        mTextColours.push_back(colour);
    }

    std::vector<const UIButton*> mOrder;
    std::vector<ButtonQuad> mQuads;
    std::vector<std::u16string> mTexts;
    std::vector<Vector4> mTextColours;
};

class MenuPageDrawTest : public OwnedDrawnUITest
{
protected:
    void SetUp() override
    {
        OwnedDrawnUITest::SetUp();
        SetButtonCanvas(&mCanvas);
    }

    // The drawing order as button indices of the page.
    std::vector<int32_t> Order(const UIPage& page) const
    {
        std::vector<int32_t> order;
        for (const UIButton* button : mCanvas.mOrder)
        {
            for (int32_t i = 0; i < page.mButtonCount; ++i)
            {
                if (page.mButtons[i] == button)
                {
                    order.push_back(i);
                }
            }
        }
        return order;
    }

    PassRecorder mCanvas;
};
} // namespace

TEST_F(MenuPageTest, TheSelectionSearchEndsOnButtonOnePastTheLastButton)
{
    struct Case
    {
        std::vector<int32_t> actions; // per button; -1 has no slot
        int32_t selected;
        int32_t expected;
    };
    const Case cases[] = {
        {{-1, -1, -1}, 0, 1},   // no later slot: button 1, though it has none either
        {{-1, -1, 7, -1}, 0, 2}, // the next selectable button
        {{3, -1, -1}, 1, 1},     // from 1 nothing follows: 1 again
        {{-1, 4}, 1, 1},         // a selectable selection stays
    };
    int32_t id = 20;
    for (const Case& c : cases)
    {
        UIPage& page = gUI->mPages[id++];
        for (int32_t action : c.actions)
        {
            page.AddText(VectorSet(0.0f, 0.0f, 0.0f, 10.0f), "t", action, -1, nullptr, 0, 0, 0, nullptr);
        }
        page.mSelectedIndex = c.selected;
        page.Update(0.1f);
        EXPECT_EQ(page.mSelectedIndex, c.expected) << "from " << c.selected;
        EXPECT_EQ(page.mSelectedButton, page.mButtons[c.expected]);
        EXPECT_FLOAT_EQ(page.mTimeShown, 0.1f);
        EXPECT_FLOAT_EQ(page.mSelectionTimer, 0.1f);
    }
}

TEST_F(MenuPageTest, PlainAndLevelItemsBuildTheirButtons)
{
    struct Case
    {
        int32_t type, players, mode;
        const char* frame;  // "" no frame
        bool whitePicture;
    };
    const Case cases[] = {
        {1, 0, -1, "ui_square_outline.png", false},
        {2, 0, 0, "ui_square_top.png", false},
        {2, 3, 2, "ui_square_alpha.png", true},
        {3, 0, 1, "", false},
    };
    int32_t id = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players << " mode " << c.mode);
        UIPage& page = StampPage(id++, c.type, c.players, c.mode, 1);
        page.Build(Item(2, 10.0f, 40, -1, "pic.png", {"one", "", "three"}));
        const int32_t box = 0;
        const int32_t picture = IndexNamed(page, "pic.png");
        ASSERT_GE(picture, 0);
        const int32_t frame = c.frame[0] != 0 ? IndexNamed(page, c.frame, 1) : -1;
        if (c.frame[0] != 0)
        {
            ASSERT_GE(frame, 0);
            EXPECT_EQ(page.mButtons[frame]->mLink, box);
            EXPECT_EQ(page.mButtons[frame]->mPictureKind, 1);
            EXPECT_EQ(page.mButtons[picture]->mLink, frame);
        }
        else
        {
            EXPECT_EQ(page.mButtons[picture]->mLink, box);
        }
        const Vector4 item = gUI->ItemColor(c.players, c.mode, 2);
        const Vector4 colour = page.mButtons[picture]->mBaseColor;
        EXPECT_FLOAT_EQ(colour.x, c.whitePicture ? 1.0f : item.x);
        EXPECT_FLOAT_EQ(colour.y, c.whitePicture ? 1.0f : item.y);
        EXPECT_EQ(page.mButtons[box]->mAction, 40);
        EXPECT_EQ(page.mButtons[box]->mSlot, 0);
        EXPECT_EQ(page.mButtons[box]->mHasBox, 1);
        // Box, label, two extra texts (the empty one adds nothing), frame, picture.
        EXPECT_EQ(page.mButtonCount, 4 + (frame >= 0 ? 1 : 0) + 1);
        EXPECT_EQ(CountNamed(page, ""), 0);
        EXPECT_EQ(CountNamed(page, "one") + CountNamed(page, "three"), 2);
        EXPECT_EQ(page.mSelectableCount, 1);
        EXPECT_FLOAT_EQ(page.mMinX, 10.0f);
        EXPECT_FLOAT_EQ(page.mMaxX, 10.0f);
    }

    UIPage& levels = StampPage(40, 3, 0, 1, 2);
    levels.Build(Item(0, -3.0f, 1004, 4, "", {"Seed Valley"}));
    EXPECT_EQ(levels.mInverse, 1);
    EXPECT_EQ(levels.mButtons[0]->mName, "ui_square_alpha_inverse.png");
    EXPECT_EQ(levels.mButtons[0]->mAction, 1004);
    EXPECT_EQ(levels.mButtons[0]->mItemIndex, 0);
    EXPECT_EQ(levels.mTextLines[4], "Seed Valley");
    EXPECT_EQ(CountNamed(levels, "score_level"), 1);
    EXPECT_FLOAT_EQ(levels.mMinX, -3.0f);
    EXPECT_FLOAT_EQ(levels.mMaxX, -3.0f);
    const UIButton* preview = levels.mButtons[2];
    EXPECT_EQ(preview->mImageIds[3], 4);
    EXPECT_EQ(preview->mLink, 0);
    EXPECT_EQ(preview->mSlot, -1);
}

TEST_F(MenuPageTest, ComicCaptionsStandAloneOrInPairs)
{
    struct Case
    {
        std::vector<std::string> extras;
        std::vector<float> ys; // above the item's y, in caption order
    };
    const Case cases[] = {
        {{"a", "b", "c", "d"}, {13.1f, 11.7f, -8.95f, -10.35f}},
        {{"a", "", "", "d"}, {12.4f, -9.65f}},
        {{"", "b", "c", ""}, {12.4f, -9.65f}},
        {{"", "", "", ""}, {}},
    };
    int32_t id = 50;
    for (const Case& c : cases)
    {
        UIPage& page = StampPage(id++, 4, 0, 0, 0);
        page.Build(Item(1, 20.0f, -2, 1, "chapter.png", c.extras));
        ASSERT_EQ(page.mButtons[0]->mAction, 1020);
        EXPECT_FLOAT_EQ(page.mButtons[0]->mSize, 16.0f);
        ASSERT_EQ(page.mButtonCount, 2 + static_cast<int32_t>(c.ys.size()));
        for (size_t i = 0; i < c.ys.size(); ++i)
        {
            const UIButton& caption = *page.mButtons[2 + i];
            EXPECT_EQ(caption.mAction, -3);
            EXPECT_EQ(caption.mFont, 2);
            EXPECT_FLOAT_EQ(caption.mHomePosition.y - 45.0f, c.ys[i]) << "caption " << i;
            EXPECT_FLOAT_EQ(caption.mHomePosition.x, c.ys[i] > 0.0f ? 22.0f : 18.0f);
        }
    }
}

TEST_F(MenuPageTest, ModeIconsFollowPageTypePlayersAndMode)
{
    struct Case
    {
        int32_t type, players, mode;
        std::vector<std::string> icons;
    };
    const Case cases[] = {
        {2, 0, 0, {"ui_icon_1up.png"}},
        {3, 0, 2, {"ui_icon_1up.png", "ui_icon_swapzies.png"}},
        {3, 0, 4, {"ui_icon_1up.png", "ui_icon_bonus.png"}},
        {3, 1, 0, {"ui_icon_2up.png", "ui_icon_coop.png"}},
        {3, 1, 1, {"ui_icon_2up.png"}},
        {3, 3, 2, {"ui_icon_settings.png", "ui_icon_info.png"}},
        {3, 2, 0, {}},
        {1, 0, -1, {}},
    };
    int32_t id = 60;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players << " mode " << c.mode);
        UIPage& page = StampPage(id, c.type, c.players, c.mode, 0);
        page.mOrigin.z = -40.0f;
        page.AddModeIcons(id++);
        ASSERT_EQ(page.mButtonCount, static_cast<int32_t>(c.icons.size()));
        for (size_t i = 0; i < c.icons.size(); ++i)
        {
            const UIButton& icon = *page.mButtons[i];
            EXPECT_EQ(icon.mName, c.icons[i]);
            EXPECT_EQ(icon.mAction, -2);
            EXPECT_EQ(icon.mSlot, -1);
            EXPECT_EQ(icon.mScreenAnchored, 1);
            EXPECT_FLOAT_EQ(icon.mAnchor.x, i == 0 ? -7.0f : 7.0f);
            EXPECT_FLOAT_EQ(icon.mHomePosition.z, -40.0f);
        }
    }
}

TEST_F(MenuPageTest, TheTwoHundredAndFirstButtonIsRefused)
{
    UIPage& page = gUI->mPages[70];
    for (int32_t i = 0; i < UIPage::kButtonCapacity; ++i)
    {
        ASSERT_EQ(page.AddText(VectorSet(1.0f * i, 0.0f, 0.0f, 10.0f), "t", i, -1, nullptr, 0, 0, 0, nullptr), i);
    }
    UIButton* const last = page.mButtons[UIPage::kButtonCapacity - 1];
    LogCapture log;
    EXPECT_EQ(page.AddButton(VectorSet(0.0f, 0.0f, 0.0f, 5.0f), "x.png", "", 3, 0, -1, 0, nullptr, nullptr, 1), -1);
    EXPECT_EQ(page.AddText(VectorSet(0.0f, 0.0f, 0.0f, 5.0f), "t", 3, -1, nullptr, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(page.AddImageButton(VectorSet(0.0f, 0.0f, 0.0f, 5.0f), 0, 0, 0, 0, 3, 0, -1), -1);
    page.Build(Item(0, 0.0f, 5, -1, "p.png", {"x"}));
    EXPECT_EQ(page.mButtonCount, UIPage::kButtonCapacity);
    EXPECT_EQ(page.mSelectableCount, UIPage::kButtonCapacity);
    EXPECT_EQ(page.mButtons[UIPage::kButtonCapacity - 1], last);
    EXPECT_EQ(last->mAction, UIPage::kButtonCapacity - 1);
    EXPECT_FLOAT_EQ(page.mMaxX, 199.0f);
    EXPECT_FALSE(log.LinesWith("page full").empty());
}

TEST_F(MenuPageDrawTest, PassesDrawInTheirOrderOnPlainInverseAndBackwardPages)
{
    // Buttons: 0 framed picture, 1 text, 2 plain picture, 3 extra text,
    // 4 selected unlinked box, 5 comic link.
    UIPage& page = StampPage(94, 2, 0, 0, 0);
    const Vector4 at = VectorSet(0.0f, 45.0f, 0.0f, 8.0f);
    page.AddButton(at, "ui_square_top.png", "", -1, 0, 4, 0, nullptr, nullptr, 1);
    page.mButtons[0]->mPictureKind = 1;
    page.AddText(at, "label", -1, 4, nullptr, 1, 0, 1, nullptr);
    page.AddButton(at, "ui_icon_info.png", "", -1, 0, 4, 0, nullptr, nullptr, 1);
    page.AddText(at, "extra", -3, 4, nullptr, 0, 0, 1, nullptr);
    page.AddButton(at, "ui_square_alpha.png", "", 5, 0, -1, 0, nullptr, nullptr, 1);
    page.AddButton(at, "ui_icon_1up.png", "", -2, 0, -1, 1, nullptr, nullptr, 1);
    page.mSelectedIndex = 4;
    gUI->mCurrentPage = &page;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        page.mButtons[i]->Update(i, 1.0f / 60.0f);
    }
    ASSERT_EQ(page.mButtons[4]->mSelected, 1);
    struct Case
    {
        const char* what;
        int32_t inverse;
        bool backward;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"plain", 0, false, {0, 1, 5, 4, 2, 3}},
        {"inverse", 1, false, {5, 3, 2, 1, 0, 4}},
        {"backward", 0, true, {4, 3, 2, 1, 0, 5}},
        {"backward inverse", 1, true, {3, 2, 1, 0, 4, 5}},
    };
    UIPage& other = gUI->mPages[95];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        page.mInverse = c.inverse;
        gUI->mPreviousPage = c.backward ? &other : nullptr;
        gUI->mForward = 0;
        mCanvas.mOrder.clear();
        page.Render();
        EXPECT_EQ(Order(page), c.order);
    }
    gUI->mPreviousPage = nullptr;
}

TEST_F(MenuPageDrawTest, LoadingOverlayDotsFadeRoundTheCircle)
{
    UIPage& page = StampPage(23, 0, -1, -1, 0);
    page.mViewCentre = VectorSet(0.0f, 45.0f, 0.0f, 0.0f);
    struct Case
    {
        float clock;
        int32_t dot;
        float alpha; // before the pulse
    };
    const Case cases[] = {
        {0.5f, 0, 0.25f}, {0.5f, 6, 0.5f}, {0.5f, 7, 0.5833333f}, {2.0f, 0, 1.0f}, {2.0f, 1, 0.1666667f},
        {0.0f, 3, 1.0f},
    };
    for (const Case& c : cases)
    {
        page.mTimeShown = c.clock;
        mCanvas.mQuads.clear();
        mCanvas.mTexts.clear();
        page.RenderLoadingOverlay(0.5f);
        ASSERT_EQ(mCanvas.mQuads.size(), 12u);
        const ButtonQuad& dot = mCanvas.mQuads[c.dot];
        EXPECT_NEAR(dot.mColour.w, c.alpha * 0.5f, 1e-4f) << "clock " << c.clock << " dot " << c.dot;
        EXPECT_NEAR(dot.mWidth, c.alpha * 0.5f + 1.5f, 1e-4f);
        const float angle = 2.0f * 3.14159265f * c.dot / 12.0f;
        EXPECT_NEAR(dot.mCentre.x, 2.0f * std::sin(angle), 1e-4f);
        EXPECT_NEAR(dot.mCentre.y, 45.0f + 2.0f * std::cos(angle), 1e-4f);
        ASSERT_EQ(mCanvas.mTexts.size(), 1u);
        EXPECT_EQ(mCanvas.mTexts[0], u"- loading -");
        EXPECT_FLOAT_EQ(mCanvas.mTextColours[0].w, static_cast<float>(static_cast<int32_t>(std::pow(0.5f, 9.0f) * 200.0f)));
    }
}

TEST_F(MenuPageDrawTest, WarmFramesOfABuiltPageAllocateNothingAndPassAtMostTheTextLimit)
{
    UIPage& page = StampPage(96, 2, 0, 0, 0);
    for (int32_t i = 0; i < 8; ++i)
    {
        UIPageItem item = Item(i, -40.0f + 10.0f * i, 30 + i, -1, "ui_icon_info.png", {"status_", "score_players", "x *: y"});
        page.Build(item);
    }
    for (int32_t i = 0; i < 150; ++i)
    {
        page.AddText(VectorSet(0.0f, 30.0f, 0.0f, 10.0f), "filler", -1, -1, nullptr, 0, 0, 0, nullptr);
    }
    auto frame = [&page] {
        gUI->BeginButtonFrame();
        page.Update(1.0f / 60.0f);
        page.UpdateButtons(1.0f / 60.0f);
        page.Render();
    };
    // The game's own drawing, warm.
    SetButtonCanvas(nullptr);
    frame();
    frame();
    AllocationWatch watch(true);
    frame();
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    // What reaches the texts of one frame.
    SetButtonCanvas(&mCanvas);
    frame();
    EXPECT_EQ(static_cast<int32_t>(mCanvas.mTexts.size()), ButtonCanvas::kTextsPerFrame);
}

TEST(MenuPageGame, TheLoadingOverlayAndABuiltPageShowInTheWindow)
{
    RunInFreshProcess([] {
        // The first front-end frame follows the boot's pulse.
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        ASSERT_GT(gUI->mBackdropPulse, 0.0f);
        std::vector<uint32_t> pixels = RenderStateAndReadWindow();
        const Camera& camera = *gUI->mCamera;
        const Vector4 centre = gUI->mCurrentPage->mViewCentre;
        int32_t lit = 0;
        for (int32_t i = 0; i < 12; ++i)
        {
            const float angle = 2.0f * 3.14159265f * i / 12.0f;
            const WindowPixel dot =
                PixelAt(pixels, camera, centre.x + 2.0f * std::sin(angle), centre.y + 2.0f * std::cos(angle), centre.z);
            lit += dot.inside && ((dot.value >> 8) & 0xFFu) > 100u ? 1 : 0;
        }
        EXPECT_EQ(lit, 12);

        // The menu tree's steps for one small page: stamp it, build its items.
        const int32_t id = gUI->mCurrentPageIndex;
        UIPage& page = StampPage(id, 3, 0, 1, 2);
        // The page at the depth of its items, the new box where the camera's
        // focus rests while the root's first entry is selected (15 units in
        // from the row's left edge); the root's own buttons stay behind the
        // camera.
        page.mOrigin.z = 0.0f;
        const int32_t first = page.mButtonCount; // after the root page's own
        page.Build(Item(0, 110.0f, 1000, 0, "", {"First"}));
        page.Build(Item(1, 123.0f, -1, -1, "ui_icon_info.png", {"Second"}));
        RunGameFrames(10);
        EXPECT_NEAR(page.mViewCentre.x, 115.0f, 0.01f);
        EXPECT_EQ(gUI->mBackdropPulse, 0.0f);
        const UIButton& box = *page.mButtons[first];
        ASSERT_NE(box.mTexture, nullptr);
        pixels = RenderStateAndReadWindow();
        // The level box's rim, in its light face colour (the page's item
        // colour three quarters of the way to white), over the backdrop of
        // the page's world, which shows just beside the box; the colour
        // filter tints the whole frame a little, so the rim is told by
        // standing out from what lies beside it.
        const WindowPixel rim = PixelAt(pixels, *gUI->mCamera, box.mPosition.x + 4.8f, box.mPosition.y, box.mPosition.z);
        const WindowPixel beside =
            PixelAt(pixels, *gUI->mCamera, box.mPosition.x + 6.5f, box.mPosition.y, box.mPosition.z);
        ASSERT_TRUE(rim.inside);
        ASSERT_TRUE(beside.inside);
        const int rimRed = static_cast<int>(rim.value & 0xFFu);
        EXPECT_GT(rimRed, 200) << "light";
        EXPECT_GT(rimRed, static_cast<int>(beside.value & 0xFFu) + 40)
            << std::hex << rim.value << " " << beside.value;
        const WindowPixel inside =
            PixelAt(pixels, *gUI->mCamera, box.mPosition.x + 2.0f, box.mPosition.y + 2.0f, box.mPosition.z);
        // The box is a frame: its middle stays far darker than its rim (the
        // selected box, as this one is, is drawn brighter as a whole), the
        // world showing through.
        EXPECT_EQ(box.mSelected, 1);
        EXPECT_LT(static_cast<int>(inside.value & 0xFFu), rimRed - 40) << std::hex << inside.value;
    });
}
