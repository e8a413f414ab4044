// The menu icons as a player meets them in the running game, driven only by
// the keyboard: the root page's icons hold their parts' colours where the
// icon table places them and show inside the buttons' faces; a step into
// "1 UP" leaves the root's icons in the second row of slots while the new
// page's take the first; "Achievements" draws its twelve icons into slots
// of their own while it is shown and while it is being left.

#include "MenuIconSupport.h"

#include "core/input/InputSource.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "render/GX.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

using namespace menu_icons;

namespace
{
constexpr int32_t kRoot = 1;
constexpr int32_t kOneUp = 2;
constexpr int32_t kAwards = 67;
constexpr int32_t kAchievements = 68;
// Seen through the glass face and under the menu's lights a part keeps its
// hue (the shares of red, green and blue) within this, summed.
constexpr float kHueTolerance = 0.25f;
// A part covers a tenth of its face and more (about 4000 of the face's pixels).
constexpr int32_t kShownPixels = 2000;

// Where the topmost drawn part of an icon has its centre, and the colour
// the icon render gives that part's middle there: the picture's own middle
// in the part colour (the button's colours by its highlight) brightened by
// 1.3, then lifted toward white by a fifth of the highlight.
struct Probe
{
    int x = 0;
    int y = 0;
    Texel colour;
    bool found = false;
};

Probe TopPartProbe(const UIButton& b)
{
    Probe probe;
    for (int32_t k = b.mIconPartCount - 1; k >= 0 && !probe.found; --k)
    {
        Texture* picture = b.mIconParts[k];
        bool target = false;
        if (b.mIconFrames != 0.0f && k == 0)
        {
            picture = b.mIconTarget;
            target = true;
        }
        else if (b.mPartHidden[k].x != 0.0f)
        {
            continue;
        }
        if (picture == nullptr || picture == gResourceManager->GetDefaultTexture())
        {
            continue;
        }
        const Picture own(picture);
        const int half = own.Width() / 2;
        const Texel middle = target ? own.At(half, half) : own.FileAt(half, half);
        const float h = b.mHighlight;
        const Vector4 tint = b.mNormalColor * (1.0f - h) + b.mHighlightColor * h;
        const float rgb[3] = {middle.r * tint.x * 1.3f / 255.0f, middle.g * tint.y * 1.3f / 255.0f,
                              middle.b * tint.z * 1.3f / 255.0f};
        int out[3];
        for (int i = 0; i < 3; ++i)
        {
            const float c = std::clamp(rgb[i], 0.0f, 1.0f);
            out[i] = static_cast<int>((c + (1.0f - c) * 0.2f * h) * 255.0f);
        }
        probe.colour = {out[0], out[1], out[2], 255};
        probe.x = static_cast<int>(128.0f + b.mPartOffset[k].x + b.mPartMotion[k].x);
        probe.y = static_cast<int>(128.0f + b.mPartOffset[k].y + b.mPartMotion[k].y);
        probe.found = true;
    }
    return probe;
}

// The icon target shows the probe's colour at its point (or a texel next to it).
void ExpectProbeInTarget(const Texture* target, const Probe& probe)
{
    ASSERT_TRUE(probe.found);
    const Picture icon(target);
    ASSERT_TRUE(icon.Read());
    int best = 1 << 20;
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            const Texel t = icon.At(probe.x + dx, probe.y + dy);
            if (t.a > 200)
            {
                best = std::min(best, ColourDistance(t, probe.colour));
            }
        }
    }
    EXPECT_LE(best, 24) << "at " << probe.x << ", " << probe.y << " expected " << probe.colour.r << " "
                        << probe.colour.g << " " << probe.colour.b;
}

// The summed difference of two colours' shares of red, green and blue.
float HueDistance(const Texel& a, const Texel& b)
{
    const float sa = std::max(1.0f, static_cast<float>(a.r + a.g + a.b));
    const float sb = std::max(1.0f, static_cast<float>(b.r + b.g + b.b));
    return std::fabs(a.r / sa - b.r / sb) + std::fabs(a.g / sa - b.g / sb) + std::fabs(a.b / sa - b.b / sb);
}

std::vector<UIButton*> IconButtons(UIPage& page)
{
    std::vector<UIButton*> buttons;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        if (page.mButtons[i] != nullptr && page.mButtons[i]->mIconKind != 0)
        {
            buttons.push_back(page.mButtons[i]);
        }
    }
    return buttons;
}

// Keeps the textures buttons draw with instead of drawing them.
class TextureRecorder : public ButtonCanvas
{
public:
    void DrawQuad(const ButtonQuad& quad) override
    {
        mTextures.insert(quad.mTexture);
        mQuads.push_back(quad);
    }
    // The first quad drawn with the texture; null when none.
    const ButtonQuad* With(const Texture* texture) const
    {
        for (const ButtonQuad& quad : mQuads)
        {
            if (quad.mTexture == texture)
            {
                return &quad;
            }
        }
        return nullptr;
    }
    std::set<const Texture*> mTextures;
    std::vector<ButtonQuad> mQuads;
};

// What one button draws this frame.
TextureRecorder Drawn(UIButton& b)
{
    TextureRecorder recorder;
    SetButtonCanvas(&recorder);
    b.Render();
    SetButtonCanvas(nullptr);
    return recorder;
}

// The button render draws the icon target of the button's slot.
void ExpectButtonDrawsItsSlot(UIButton& b)
{
    TextureRecorder recorder;
    SetButtonCanvas(&recorder);
    b.Render();
    SetButtonCanvas(nullptr);
    const Texture* target = gUI->mScene.IconSlotTarget(gUI->mScene.IconSlot(&b, -1));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(recorder.mTextures.count(target), 1u) << "position " << b.mItemIndex;
}

class MenuIconGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetInputSource(&mKeys);
        BootToFrontEnd();
        RunGameFrames(40);
        ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kRoot));
    }
    void TearDown() override { SetInputSource(nullptr); }

    UIPage& Page(int32_t id) { return *gUI->GetPage(id); }
    UIScene& Scene() { return gUI->mScene; }

    ScopedUserRoot mUser;
    TestInputSource mKeys;
};
} // namespace

TEST_F(MenuIconGame, RootIconsHoldTheirPartsAndShowInsideTheButtons)
{
    const std::vector<uint32_t> window = RunFrameAndReadWindow();
    ASSERT_EQ(window.size(), static_cast<size_t>(kWindowWidth) * kWindowHeight);
    std::set<const Texture*> targets;
    int32_t told = 0;
    for (int32_t position = 0; position < 6; ++position)
    {
        SCOPED_TRACE(testing::Message() << "root position " << position);
        UIButton* b = IconButton(Page(kRoot), position);
        ASSERT_NE(b, nullptr);
        const int32_t slot = Scene().IconSlot(b, -1);
        EXPECT_EQ(slot, position);
        const Texture* target = Scene().IconSlotTarget(slot);
        ASSERT_NE(target, nullptr);
        targets.insert(target);
        const Probe probe = TopPartProbe(*b);
        ExpectProbeInTarget(target, probe);
        ExpectButtonDrawsItsSlot(*b);

        // The window shows the part's colour inside the button's face (the
        // buttons the window holds whole). Seen through the glass face and
        // under the menu's lights the colour's brightness changes, its hue
        // (the shares of red, green and blue) stays: a pixel counts when its
        // hue is near the part's and nearer to it than to the face's
        // own plain corner.
        const int32_t* r = b->mScreenRect;
        ASSERT_LT(r[0], r[2]);
        ASSERT_LT(r[1], r[3]);
        // The selected entry's face is drawn at half strength under its
        // coloured highlight: the entries at rest show their parts whole.
        if (r[0] < 0 || r[1] < 0 || r[2] > kWindowWidth || r[3] > kWindowHeight || b->mSelected != 0)
        {
            continue;
        }
        const auto pixel = [&window](int x, int y) {
            const uint32_t p = window[static_cast<size_t>(kWindowHeight - 1 - y) * kWindowWidth + x];
            return Texel{static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
                         255};
        };
        const Texel plain = pixel(r[0] + (r[2] - r[0]) / 8, r[3] - (r[3] - r[1]) / 8);
        int32_t shown = 0;
        for (int y = r[1]; y < r[3]; ++y)
        {
            for (int x = r[0]; x < r[2]; ++x)
            {
                const float d = HueDistance(pixel(x, y), probe.colour);
                shown += d < kHueTolerance && d < HueDistance(pixel(x, y), plain) ? 1 : 0;
            }
        }
        if (HueDistance(plain, probe.colour) < kHueTolerance)
        {
            continue; // a part of nearly the face's own hue is not told apart
        }
        ++told;
        EXPECT_GT(shown, kShownPixels) << "pixels of the part's colour inside the face";
    }
    EXPECT_EQ(targets.size(), 6u) << "each root icon has a target of its own";
    EXPECT_GE(told, 3) << "root buttons at rest the window shows whole, their parts told from their faces";
}

TEST_F(MenuIconGame, IntoOneUpTheRootIconsMoveToTheSecondRowAndTheNewPageTakesTheFirst)
{
    HoldKeys(mKeys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(20, [] { return gUI->mPreviousPage != nullptr; }), 20);
    RunGameFrames(3);
    ASSERT_EQ(gUI->mPreviousPage, gUI->GetPage(kRoot));
    ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kOneUp));

    std::set<const Texture*> drawnThisFrame;
    int32_t buttons = 0;
    for (UIPage* page : {&Page(kRoot), &Page(kOneUp)})
    {
        const bool leaving = page == &Page(kRoot);
        for (UIButton* b : IconButtons(*page))
        {
            SCOPED_TRACE(testing::Message() << (leaving ? "root" : "1 UP") << " position " << b->mItemIndex);
            const int32_t slot = Scene().IconSlot(b, -1);
            EXPECT_EQ(slot, b->mItemIndex + (leaving ? UIScene::kIconRowCount : 0));
            const Texture* target = Scene().IconSlotTarget(slot);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target, Scene().mIconTargets[leaving ? 1 : 0][b->mItemIndex]);
            drawnThisFrame.insert(target);
            ++buttons;
            ExpectButtonDrawsItsSlot(*b);
            if (b->mPartCharacter[0].x == 0.0f)
            {
                ExpectProbeInTarget(target, TopPartProbe(*b));
            }
            else
            {
                // The hero ring: the heroes' picture fills a good part of it.
                EXPECT_GT(Picture(target).Opaque(), 2000);
            }
        }
    }
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(drawnThisFrame.size(), 8u) << "no two icons of the frame share a target";

    ASSERT_LE(RunUntil(60, [] { return gUI->mPreviousPage == nullptr; }), 60);
    for (UIButton* b : IconButtons(Page(kOneUp)))
    {
        EXPECT_EQ(Scene().IconSlot(b, -1), b->mItemIndex) << "the shown page keeps the first row";
    }
}

TEST_F(MenuIconGame, IntoOneUpTheTwinOfTheRootIconShowsItUprightFromTheExtraTarget)
{
    // Stepping into "1 UP", its path icon is the twin of the root's "1 UP"
    // button and shows that button's icon, drawn into the extra target of
    // the root's page type; the twin of the root's plain "1 UP" label has
    // no icon to show and keeps its own face.
    UIButton* source = IconButton(Page(kRoot), 0);
    ASSERT_NE(source, nullptr);
    HoldKeys(mKeys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(20, [] { return gUI->mPreviousPage != nullptr; }), 20);
    RunGameFrames(3);
    ASSERT_EQ(gUI->mPreviousPage, gUI->GetPage(kRoot));
    UIButton* withIcon = nullptr;
    UIButton* withoutIcon = nullptr;
    for (int32_t i = 0; i < Page(kOneUp).mButtonCount; ++i)
    {
        UIButton* b = Page(kOneUp).mButtons[i];
        const UIButton* mirrored = b != nullptr && b->mIconKind == 0 ? b->MorphSourceButton() : nullptr;
        if (mirrored == source)
        {
            withIcon = b;
        }
        else if (mirrored != nullptr && mirrored->mIconKind == 0 && mirrored->mOwner == &Page(kRoot))
        {
            withoutIcon = b;
        }
    }
    ASSERT_NE(withIcon, nullptr) << "a twin on 1 UP mirrors the root's 1 UP icon";
    ASSERT_NE(withoutIcon, nullptr) << "a twin on 1 UP mirrors a root button without icon";
    const int32_t extra = withIcon->mMorphSource[2];
    EXPECT_EQ(extra, Page(kRoot).mType);
    const Texture* target = Scene().IconSlotTarget(Scene().IconSlot(nullptr, extra));
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, Scene().IconSlotTarget(Scene().IconSlot(source, -1))) << "the extra target is its own";

    // The icon render of the frame put the source's parts into it.
    ExpectProbeInTarget(target, TopPartProbe(*source));
    // The twin draws it the way up the icon faces are drawn: a target's
    // rows come bottom first, so the source's own face runs v from 1 down
    // to 0 (its reflection, turned over again, from 0 to 1).
    const auto turnedOver = [](const ButtonQuad& q) { return q.mV0 == 1.0f && q.mV1 == 0.0f; };
    const TextureRecorder own = Drawn(*source);
    const Texture* ownSlot = Scene().IconSlotTarget(Scene().IconSlot(source, -1));
    EXPECT_TRUE(std::any_of(own.mQuads.begin(), own.mQuads.end(),
                            [&](const ButtonQuad& q) { return q.mTexture == ownSlot && turnedOver(q); }))
        << "the source's face is drawn turned over";
    const TextureRecorder twin = Drawn(*withIcon);
    ASSERT_NE(twin.With(target), nullptr) << "the twin shows the extra target";
    for (const ButtonQuad& q : twin.mQuads)
    {
        if (q.mTexture == target)
        {
            EXPECT_TRUE(turnedOver(q)) << "the twin's face runs v from " << q.mV0 << " to " << q.mV1;
        }
    }
    EXPECT_EQ(Drawn(*withoutIcon).mTextures.count(target), 0u) << "a twin of a button without icon keeps its face";
}

TEST_F(MenuIconGame, AchievementsDrawsItsTwelveIconsIntoSlotsOfTheirOwnComingAndGoing)
{
    for (int i = 0; i < 4; ++i)
    {
        PressInMenus(mKeys, SDL_SCANCODE_RIGHT);
    }
    PressInMenus(mKeys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kAwards));
    PressInMenus(mKeys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kAchievements));
    std::vector<UIButton*> awards = IconButtons(Page(kAchievements));
    ASSERT_EQ(awards.size(), 12u);

    for (const bool leaving : {false, true})
    {
        SCOPED_TRACE(leaving ? "being left" : "shown");
        if (leaving)
        {
            HoldKeys(mKeys, {SDL_SCANCODE_C}, 1);
            ASSERT_LE(RunUntil(20, [] { return gUI->mPreviousPage != nullptr; }), 20);
            ASSERT_EQ(gUI->mPreviousPage, gUI->GetPage(kAchievements));
            ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kAwards));
        }
        // The targets the page's icons go to.
        std::set<const Texture*> targets;
        for (UIButton* b : awards)
        {
            const int32_t slot = Scene().IconSlot(b, -1);
            EXPECT_EQ(slot, b->mItemIndex + (leaving ? UIScene::kIconRowCount : 0));
            EXPECT_LT(slot, UIScene::kIconSlotCount);
            const Texture* target = Scene().IconSlotTarget(slot);
            ASSERT_NE(target, nullptr) << "position " << b->mItemIndex;
            targets.insert(target);
        }
        EXPECT_EQ(targets.size(), 12u);
        if (leaving)
        {
            for (UIButton* b : IconButtons(Page(kAwards)))
            {
                EXPECT_EQ(targets.count(Scene().IconSlotTarget(Scene().IconSlot(b, -1))), 0u)
                    << "A & L position " << b->mItemIndex << " shares a target with Achievements";
            }
        }
        RunGameFrames(1);
        for (UIButton* b : awards)
        {
            SCOPED_TRACE(testing::Message() << "position " << b->mItemIndex);
            const Texture* target = Scene().IconSlotTarget(Scene().IconSlot(b, -1));
            ExpectProbeInTarget(target, TopPartProbe(*b));
            ExpectButtonDrawsItsSlot(*b);
        }
    }
}

TEST_F(MenuIconGame, AHeroRingNotSelectedStillMovesItsHeroes)
{
    // On "1 UP" with "Adventure" selected the "Bonus" ring's cycle stands
    // still, but its heroes keep playing their animation: the ring's slot
    // is drawn every frame and its picture changes.
    PressInMenus(mKeys, SDL_SCANCODE_SPACE);
    ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(kOneUp));
    ASSERT_LE(RunUntil(60, [] { return gUI->mPreviousPage == nullptr; }), 60);
    UIButton* ring = IconButton(Page(kOneUp), 1);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->mSelected, 0);
    RunGameFrames(30);
    ASSERT_LT(ring->mHighlight, 0.5f);
    const Texture* slot = Scene().IconSlotTarget(Scene().IconSlot(ring, -1));
    ASSERT_NE(slot, nullptr);
    const float phase = ring->mIconPhase;
    const Picture before(slot);
    const int64_t composed = Scene().mIconsComposed;
    RunGameFrames(20);
    const Picture after(slot);
    ASSERT_TRUE(before.Read() && after.Read());
    EXPECT_EQ(ring->mIconPhase, phase) << "the ring's cycle stands still";
    // Adventure (selected, cycling) and the ring, every frame.
    EXPECT_GE(Scene().mIconsComposed - composed, 40);
    int32_t moved = 0;
    for (int y = 0; y < after.Height(); ++y)
    {
        for (int x = 0; x < after.Width(); ++x)
        {
            const Texel a = before.At(x, y);
            const Texel b = after.At(x, y);
            moved += std::abs(a.a - b.a) > 16 || ColourDistance(a, b) > 48 ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 100) << "the heroes' pose moved in the ring";
    EXPECT_GT(after.Opaque(), 2000) << "the ring shows its heroes";
}

TEST_F(MenuIconGame, IconsAtRestAreNotDrawnAgainUntilTheSetComesBack)
{
    // On the root page only the selected entry's icon moves: the others are
    // put together once and left in their slots.
    RunGameFrames(10);
    const int64_t before = Scene().mIconsComposed;
    RunGameFrames(20);
    const int64_t perFrame = (Scene().mIconsComposed - before) / 20;
    EXPECT_LE(perFrame, 2) << "icons at rest drawn again";

    // A launch releases the texture set and the menus load it again: the
    // targets come back without pictures, so every icon is drawn anew.
    Scene().ReleaseTextures();
    Scene().LoadTextures();
    const int64_t reloaded = Scene().mIconsComposed;
    RunGameFrames(1);
    EXPECT_GE(Scene().mIconsComposed - reloaded, 6);
    for (int32_t position = 0; position < 6; ++position)
    {
        SCOPED_TRACE(testing::Message() << "root position " << position);
        UIButton* b = IconButton(Page(kRoot), position);
        ASSERT_NE(b, nullptr);
        ExpectProbeInTarget(Scene().IconSlotTarget(Scene().IconSlot(b, -1)), TopPartProbe(*b));
    }
}
