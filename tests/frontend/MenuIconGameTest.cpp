// The menu icons as a player meets them in the running game, driven only by
// the keyboard: the root page's icons hold their parts' colours where the
// icon table places them and show inside the buttons' faces; a step into
// "1 UP" leaves the root's icons in the second row of slots while the new
// page's take the first; "Achievements" draws its twelve icons into slots
// of their own while it is shown and while it is being left.

#include "MenuIconSupport.h"
#include "MenuPages.h"

#include "core/input/InputSource.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UIScene.h"
#include "render/Camera.h"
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
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace menu_icons;

namespace
{
using menu_pages::kAchievements;
using menu_pages::kAwards;
using menu_pages::kRoot;
constexpr int32_t kOneUp = menu_pages::kModeList;
constexpr int32_t kRootEntries = 6;
// A window pixel shows its texel of the icon when its colour is within
// this of what the frame's draws give it (summed over red, green and
// blue): the rest is rounding and the filtering between texels.
constexpr int kFaceTolerance = 12;
// An icon in a face the window shows: this many of its opaque texels are
// seen (a face covers about 40000 pixels, its parts a good part of them),
// and nearly all of those show as drawn (a menu figure may walk in front).
constexpr int32_t kFaceSamples = 1500;
constexpr float kFaceShown = 0.95f;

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

// The window pixel at x, y from the window's top left, read bottom row first.
Texel WindowAt(const std::vector<uint32_t>& window, int x, int y)
{
    const uint32_t p = window[static_cast<size_t>(kWindowHeight - 1 - y) * kWindowWidth + x];
    return Texel{static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
                 255};
}

// A colour with alpha, each 0..1.
struct Colour
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// A picture sampled as the graphics card samples it: filtered between the
// four nearest texels, clamped at the edges, v counting rows as they lie in
// memory.
class Sampled
{
public:
    explicit Sampled(const Texture* texture) : mPicture(texture) {}
    bool Read() const { return mPicture.Read(); }
    Colour At(float u, float v) const
    {
        const int w = mPicture.Width();
        const int h = mPicture.Height();
        const float x = u * w - 0.5f;
        const float y = v * h - 0.5f;
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0;
        const float fy = y - y0;
        Colour c;
        for (int j = 0; j < 2; ++j)
        {
            for (int i = 0; i < 2; ++i)
            {
                const Texel t = mPicture.FileAt(std::clamp(x0 + i, 0, w - 1), std::clamp(y0 + j, 0, h - 1));
                const float k = (i != 0 ? fx : 1.0f - fx) * (j != 0 ? fy : 1.0f - fy) / 255.0f;
                c.r += t.r * k;
                c.g += t.g * k;
                c.b += t.b * k;
                c.a += t.a * k;
            }
        }
        return c;
    }
    const Picture& Texels() const { return mPicture; }

private:
    Picture mPicture;
};

// One quad of a page's draw and where the window shows it.
struct DrawnQuad
{
    const UIButton* button = nullptr;
    ButtonQuad quad;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

    bool Whole() const { return left >= 0.0f && top >= 0.0f && right <= kWindowWidth && bottom <= kWindowHeight; }
    bool Covers(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The texture point a window point shows (u0, v0 at the top left).
    void UV(float x, float y, float& u, float& v) const
    {
        u = quad.mU0 + (x - left) / (right - left) * (quad.mU1 - quad.mU0);
        v = quad.mV0 + (y - top) / (bottom - top) * (quad.mV1 - quad.mV0);
    }
};

// Lays src over dst as the menus' draws blend: by the source's alpha, the
// source's colour clamped as the window keeps it.
Colour Over(const Colour& dst, Colour src)
{
    const float a = std::clamp(src.a, 0.0f, 1.0f);
    const auto mix = [a](float s, float d) { return std::clamp(s, 0.0f, 1.0f) * a + d * (1.0f - a); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 1.0f};
}

Colour Tinted(const Colour& texel, const Vector4& tint)
{
    return {texel.r * tint.x, texel.g * tint.y, texel.b * tint.z, texel.a * tint.w};
}

// Every quad a page's draw hands its buttons' canvas, in order, with the
// button that drew it. Texts and backdrop worlds are left out: the page is
// drawn once more only to be recorded.
class PageRecorder : public ButtonCanvas
{
public:
    void BeginButton(const UIButton* button) override { mButton = button; }
    void DrawQuad(const ButtonQuad& quad) override
    {
        DrawnQuad drawn;
        drawn.button = mButton;
        drawn.quad = quad;
        const float hx = quad.mWidth * 0.5f;
        const float hy = quad.mHeight * 0.5f;
        const Vector4 c = quad.mCentre;
        const Vector4 topLeft = Project(VectorSet(c.x - hx, c.y + hy, c.z, 1.0f));
        const Vector4 bottomRight = Project(VectorSet(c.x + hx, c.y - hy, c.z, 1.0f));
        drawn.left = topLeft.x;
        drawn.top = topLeft.y;
        drawn.right = bottomRight.x;
        drawn.bottom = bottomRight.y;
        mQuads.push_back(drawn);
    }
    void DrawText(float, float, const char16_t*, float, const Vector4&, int32_t) override {}
    void DrawBackdrop(World*, const Vector4&, float, float, float) override {}

    // The last quad the button drew with the texture (a face comes after
    // its reflection); -1 when none.
    int32_t Last(const UIButton& button, const Texture* texture) const
    {
        for (int32_t i = static_cast<int32_t>(mQuads.size()) - 1; i >= 0; --i)
        {
            if (mQuads[i].button == &button && mQuads[i].quad.mTexture == texture)
            {
                return i;
            }
        }
        return -1;
    }
    const Sampled& Sample(const Texture* texture)
    {
        auto found = mPictures.find(texture);
        if (found == mPictures.end())
        {
            found = mPictures.emplace(texture, std::make_unique<Sampled>(texture)).first;
        }
        return *found->second;
    }

    std::vector<DrawnQuad> mQuads;

private:
    const UIButton* mButton = nullptr;
    std::map<const Texture*, std::unique_ptr<Sampled>> mPictures;
};

// What the window shows of an icon button's face after a frame at rest.
struct FaceSeen
{
    bool drawn = false;  // the button drew a face from its icon target
    bool whole = false;  // the face lies whole in the window
    int32_t samples = 0; // opaque texels of the icon the face shows
    int32_t shown = 0;   // of them, window pixels as the draws give them
    int probe = 1 << 20; // the top part's middle: its distance from what the draws give it
};

// A texel whose eight neighbours are opaque and near its colour: the
// window shows it whatever the filtering between texels.
bool Settled(const Picture& icon, int tx, int ty)
{
    const Texel t = icon.FileAt(tx, ty);
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const Texel n = icon.FileAt(tx + dx, ty + dy);
            if (n.a < 250 || ColourDistance(n, t) > 24)
            {
                return false;
            }
        }
    }
    return true;
}

// The colour the frame's draws leave at a window point of the face: the
// icon in the face's colour, then every quad the page drew after it that
// covers the point, then the menus' colour filter over the whole window
// (its picture stretched over the window, in the filter colour the frame
// drew it with).
Colour DrawnAt(PageRecorder& page, int32_t face, const Colour& icon, float x, float y)
{
    Colour out = Over({}, Tinted(icon, page.mQuads[face].quad.mColour));
    for (size_t i = static_cast<size_t>(face) + 1; i < page.mQuads.size(); ++i)
    {
        const DrawnQuad& q = page.mQuads[i];
        if (!q.Covers(x, y) || q.quad.mTexture == nullptr)
        {
            continue;
        }
        float u = 0.0f;
        float v = 0.0f;
        q.UV(x, y, u, v);
        out = Over(out, Tinted(page.Sample(q.quad.mTexture).At(u, v), q.quad.mColour));
    }
    const Sampled& filter = page.Sample(gUI->mPauseFilterTexture);
    return Over(out, Tinted(filter.At(x / kWindowWidth, y / kWindowHeight), gUI->mScene.mFilterColor));
}

Texel ToTexel(const Colour& c)
{
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f)), 255};
}

// The window after a frame at rest against the page's own draws of that
// frame, drawn once more into a recorder: every
// opaque texel of the button's icon, and the middle of its topmost part,
// where its face shows them, in the colour the face's draw and the draws
// over it leave there.
FaceSeen SeeFace(PageRecorder& drawn, UIButton& b, const std::vector<uint32_t>& window)
{
    FaceSeen seen;
    const Texture* target = gUI->mScene.IconSlotTarget(gUI->mScene.IconSlot(&b, -1));
    const int32_t face = target != nullptr ? drawn.Last(b, target) : -1;
    seen.drawn = face >= 0;
    if (!seen.drawn || !drawn.mQuads[face].Whole())
    {
        return seen;
    }
    seen.whole = true;
    const DrawnQuad& quad = drawn.mQuads[face];
    const Sampled& icon = drawn.Sample(target);
    const Picture& texels = icon.Texels();
    const int size = texels.Width();
    for (int y = static_cast<int>(quad.top) + 1; y < static_cast<int>(quad.bottom) - 1; ++y)
    {
        for (int x = static_cast<int>(quad.left) + 1; x < static_cast<int>(quad.right) - 1; ++x)
        {
            float u = 0.0f;
            float v = 0.0f;
            quad.UV(x + 0.5f, y + 0.5f, u, v);
            const Colour texel = icon.At(u, v);
            if (texel.a * quad.quad.mColour.w < 0.98f ||
                !Settled(texels, static_cast<int>(u * size), static_cast<int>(v * size)))
            {
                continue;
            }
            ++seen.samples;
            const Texel expected = ToTexel(DrawnAt(drawn, face, texel, x + 0.5f, y + 0.5f));
            seen.shown += ColourDistance(WindowAt(window, x, y), expected) <= kFaceTolerance ? 1 : 0;
        }
    }
    // The probe's point counts from the icon's top; the target's rows lie
    // bottom first.
    const Probe probe = TopPartProbe(b);
    if (!probe.found)
    {
        return seen;
    }
    const float u = (probe.x + 0.5f) / size;
    const float v = (size - 1 - probe.y + 0.5f) / size;
    const float px = quad.left + (u - quad.quad.mU0) / (quad.quad.mU1 - quad.quad.mU0) * (quad.right - quad.left);
    const float py = quad.top + (v - quad.quad.mV0) / (quad.quad.mV1 - quad.quad.mV0) * (quad.bottom - quad.top);
    const Colour part = {probe.colour.r / 255.0f, probe.colour.g / 255.0f, probe.colour.b / 255.0f, 1.0f};
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            const int x = static_cast<int>(px) + dx;
            const int y = static_cast<int>(py) + dy;
            const Texel expected = ToTexel(DrawnAt(drawn, face, part, x + 0.5f, y + 0.5f));
            seen.probe = std::min(seen.probe, ColourDistance(WindowAt(window, x, y), expected));
        }
    }
    return seen;
}

// What the icon buttons and twins of the two pages a frame draws show: each
// icon target a face draws is held by one button's icon alone (a twin's
// face holds the icon of the button it mirrors), and every slot the rule
// gives lies among the targets.
void ExpectNoTwoIconsOfTheFrameShareATarget(const UIScene& scene)
{
    std::set<const Texture*> targets;
    for (int32_t slot = 0; slot < UIScene::kIconSlotCount; ++slot)
    {
        targets.insert(scene.IconSlotTarget(slot));
    }
    std::map<const Texture*, const UIButton*> holders;
    for (UIPage* page : {gUI->mCurrentPage, gUI->mPreviousPage})
    {
        for (int32_t i = 0; page != nullptr && i < page->mButtonCount; ++i)
        {
            UIButton* b = page->mButtons[i];
            const UIButton* holder = b == nullptr ? nullptr : (b->mIconKind >= 1 ? b : b->MorphSourceButton());
            if (holder == nullptr || holder->mIconPartCount == 0)
            {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "page " << page->mPageIndex << " button " << i << " showing page "
                                            << holder->mOwner->mPageIndex << " position " << holder->mItemIndex);
            const int32_t slot = b == holder ? scene.IconSlot(b, -1) : scene.IconSlot(nullptr, b->mMorphSource[2]);
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, UIScene::kIconSlotCount);
            for (const Texture* texture : Drawn(*b).mTextures)
            {
                if (texture == nullptr || targets.count(texture) == 0)
                {
                    continue;
                }
                const auto held = holders.emplace(texture, holder);
                EXPECT_EQ(held.first->second, holder)
                    << "the target already shows page " << held.first->second->mOwner->mPageIndex << " position "
                    << held.first->second->mItemIndex;
            }
        }
    }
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

    // No page passes, the camera stood still since the last call, and the
    // root's entries other than the selected one have let their highlight go.
    bool RootAtRest()
    {
        const Vector4 camera = gUI->mCamera->mPosition;
        const bool still = camera.x == mLastCamera.x && camera.y == mLastCamera.y && camera.z == mLastCamera.z;
        mLastCamera = camera;
        if (!still || gUI->mPreviousPage != nullptr)
        {
            return false;
        }
        for (int32_t position = 0; position < kRootEntries; ++position)
        {
            const UIButton* b = IconButton(Page(kRoot), position);
            if (b != nullptr && b->mSelected == 0 && b->mHighlight > 0.01f)
            {
                return false;
            }
        }
        return true;
    }

    Vector4 mLastCamera = {};
    ScopedUserRoot mUser;
    TestInputSource mKeys;
};
} // namespace

TEST_F(MenuIconGame, RootIconsHoldTheirPartsAndShowInsideTheButtons)
{
    std::set<const Texture*> targets;
    for (int32_t position = 0; position < kRootEntries; ++position)
    {
        SCOPED_TRACE(testing::Message() << "root position " << position);
        UIButton* b = IconButton(Page(kRoot), position);
        ASSERT_NE(b, nullptr);
        const int32_t slot = Scene().IconSlot(b, -1);
        EXPECT_EQ(slot, position);
        const Texture* target = Scene().IconSlotTarget(slot);
        ASSERT_NE(target, nullptr);
        targets.insert(target);
        ExpectProbeInTarget(target, TopPartProbe(*b));
        ExpectButtonDrawsItsSlot(*b);
    }
    EXPECT_EQ(targets.size(), 6u) << "each root icon has a target of its own";

    // The keys walk the selection over the root's entries; at each
    // stop, once the entries left behind have come to rest, the window is
    // read and every icon button at rest whose face it holds whole is read
    // against the frame's own draws. Each of the six is seen so at some stop.
    FaceSeen best[kRootEntries];
    const auto restAndRead = [&] {
        ASSERT_LE(RunUntil(240, [this] { return RootAtRest(); }), 240) << "the root's entries come to rest";
        const std::vector<uint32_t> window = RunFrameAndReadWindow();
        ASSERT_EQ(window.size(), static_cast<size_t>(kWindowWidth) * kWindowHeight);
        PageRecorder drawn;
        SetButtonCanvas(&drawn);
        Page(kRoot).Render();
        SetButtonCanvas(nullptr);
        for (int32_t position = 0; position < kRootEntries; ++position)
        {
            UIButton* b = IconButton(Page(kRoot), position);
            if (b == nullptr || b->mSelected != 0)
            {
                continue;
            }
            const FaceSeen seen = SeeFace(drawn, *b, window);
            const auto share = [](const FaceSeen& f) { return f.samples > 0 ? f.shown / float(f.samples) : 0.0f; };
            best[position].drawn = best[position].drawn || seen.drawn;
            if (seen.whole && (!best[position].whole || share(seen) > share(best[position])))
            {
                best[position] = seen;
            }
        }
    };
    restAndRead();
    for (int32_t step = 1; step < kRootEntries; ++step)
    {
        PressInMenus(mKeys, SDL_SCANCODE_RIGHT);
        restAndRead();
    }
    EXPECT_EQ(Page(kRoot).mSelectedSlot, kRootEntries - 1) << "the walk reached the last entry";
    for (int32_t position = 0; position < kRootEntries; ++position)
    {
        SCOPED_TRACE(testing::Message() << "root position " << position);
        const FaceSeen& seen = best[position];
        ASSERT_TRUE(seen.drawn) << "the button draws its face from its icon target";
        ASSERT_TRUE(seen.whole) << "the face was at rest and whole in the window at some stop";
        EXPECT_GT(seen.samples, kFaceSamples) << "opaque texels of the icon inside the face";
        EXPECT_GE(seen.shown, static_cast<int32_t>(kFaceShown * seen.samples))
            << "of " << seen.samples << " texels shown as drawn";
        EXPECT_LE(seen.probe, kFaceTolerance) << "the top part's middle in its colour";
    }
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

TEST_F(MenuIconGame, NoTwoIconsOfAFrameShareATargetOnAnyStepThroughTheMenus)
{
    // A walk through the menu tree by the keys: into every root entry with
    // pages below it, down to the deepest pages (an information page's
    // twins mirror icons of three page types at once), and back. Every frame of every step (its
    // page transition and the frames at rest after it) the two pages' icons
    // and twins show targets of their own.
    struct Step
    {
        int key;
        int32_t page; // the page shown after the step
    };
    constexpr int kIn = SDL_SCANCODE_SPACE;
    constexpr int kBack = SDL_SCANCODE_C;
    constexpr int kNext = SDL_SCANCODE_RIGHT;
    using namespace menu_pages;
    const Step steps[] = {
        // 1 UP, Adventure and a world's levels.
        {kIn, kOneUp}, {kIn, kWorldList}, {kIn, kLevelList}, {kBack, kWorldList}, {kBack, kOneUp}, {kBack, kRoot},
        // 2 UP and Co-Op.
        {kNext, kRoot}, {kIn, kTwoUp}, {kIn, kCoOp}, {kBack, kTwoUp}, {kBack, kRoot},
        // Shared and Play.
        {kNext, kRoot}, {kIn, kShared}, {kIn, kPlay}, {kBack, kShared}, {kBack, kRoot},
        // Settings, Information and its first page.
        {kNext, kRoot}, {kIn, kSettings}, {kNext, kSettings}, {kNext, kSettings}, {kNext, kSettings},
        {kNext, kSettings}, {kIn, kInformation}, {kIn, kFirstInformationPage}, {kBack, kInformation},
        {kBack, kSettings}, {kBack, kRoot},
        // Achievements and the leaderboards.
        {kNext, kRoot}, {kIn, kAwards}, {kIn, kAchievements}, {kBack, kAwards}, {kNext, kAwards},
        {kIn, kLeaderboards}, {kBack, kAwards}, {kBack, kRoot},
    };
    int32_t checked = 0;
    for (const Step& step : steps)
    {
        HoldKeys(mKeys, {step.key}, 1);
        // The transition's frames, then the frames the key repeat waits.
        for (int frame = 0; frame < 60 && (frame < 16 || gUI->mPreviousPage != nullptr); ++frame)
        {
            SCOPED_TRACE(testing::Message() << "step " << (&step - steps) << " frame " << frame);
            ExpectNoTwoIconsOfTheFrameShareATarget(Scene());
            checked += gUI->mPreviousPage != nullptr ? 1 : 0;
            RunGameFrames(1);
        }
        ASSERT_EQ(gUI->mPreviousPage, nullptr) << "step " << (&step - steps);
        ASSERT_EQ(gUI->mCurrentPage, gUI->GetPage(step.page)) << "step " << (&step - steps);
    }
    EXPECT_GT(checked, 200) << "frames of page transitions checked";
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
