// The two character pages of Settings > Info. in the running game: a
// player walks there by keys, and every hero on "Goodies" and every enemy on
// "Baddies" stands in its box, drawn whole.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/Camera.h"
#include "render/Texture.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kSettingsSlot = 3; // on the root page
constexpr int32_t kInfoSlot = 4;     // on "SETTINGS"
constexpr int32_t kInformationPage = 78;

// Presses a key for one frame, lets it go and waits out the key repeat and
// any page transition.
void Press(TestInputSource& keys, int scancode)
{
    HoldKeys(keys, {scancode}, 1);
    RunUntil(60, [] { return gUI->mPreviousPage == nullptr; });
    RunGameFrames(16);
}

// Steps right until the entry at slot is selected, then opens it.
void Open(TestInputSource& keys, int32_t slot)
{
    for (int32_t i = 0; i < slot && gUI->mCurrentPage->mSelectedSlot < slot; ++i)
    {
        Press(keys, SDL_SCANCODE_RIGHT);
    }
    ASSERT_EQ(gUI->mCurrentPage->mSelectedSlot, slot);
    Press(keys, SDL_SCANCODE_SPACE);
}

// The box of the entry at slot: the page's selectable button there.
const UIButton* EntryBox(const UIPage& page, int32_t slot)
{
    for (int32_t i = 0; i < std::min(page.mButtonCount, UIPage::kButtonCapacity); ++i)
    {
        const UIButton* button = page.mButtons[i];
        if (button != nullptr && button->mSlot == slot)
        {
            return button;
        }
    }
    return nullptr;
}

// A button's square on the window, in pixels from the bottom left as the
// window is read.
struct PixelRect
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

PixelRect OnWindow(const UIButton& button)
{
    const Camera& camera = *gUI->mCamera;
    const float half = button.mSize * 0.5f;
    const Vector4 p = button.mPosition;
    const Vector4 a = camera.WorldToScreen(VectorSet(p.x - half, p.y + half, p.z, 1.0f));
    const Vector4 b = camera.WorldToScreen(VectorSet(p.x + half, p.y - half, p.z, 1.0f));
    PixelRect rect;
    rect.x0 = std::clamp(static_cast<int>(std::ceil(std::min(a.x, b.x))), 0, kWindowWidth);
    rect.x1 = std::clamp(static_cast<int>(std::floor(std::max(a.x, b.x))), 0, kWindowWidth);
    // Screen rows count from the top, the window's from the bottom.
    rect.y0 = std::clamp(kWindowHeight - static_cast<int>(std::floor(std::max(a.y, b.y))), 0, kWindowHeight);
    rect.y1 = std::clamp(kWindowHeight - static_cast<int>(std::ceil(std::min(a.y, b.y))), 0, kWindowHeight);
    return rect;
}

// Pixels of the rectangle that differ plainly between two windows.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const PixelRect& rect)
{
    int n = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
    {
        for (int x = rect.x0; x < rect.x1; ++x)
        {
            const size_t i = static_cast<size_t>(y) * kWindowWidth + static_cast<size_t>(x);
            int distance = 0;
            for (int shift = 0; shift < 24; shift += 8)
            {
                distance += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
            }
            n += distance > 24 ? 1 : 0;
        }
    }
    return n;
}

// Texels with any alpha on the picture's outermost rows and columns: a
// figure cut by its frame.
int EdgeTexels(const Texture* picture)
{
    std::vector<uint8_t> rgba;
    if (picture == nullptr || !picture->ReadPixelsRGBA8(rgba))
    {
        return -1;
    }
    const int size = picture->mWidth;
    int n = 0;
    for (int i = 0; i < size; ++i)
    {
        for (const int texel : {i, (size - 1) * size + i, i * size, i * size + size - 1})
        {
            n += rgba[static_cast<size_t>(texel) * 4 + 3] > 0 ? 1 : 0;
        }
    }
    return n;
}

struct CharacterPage
{
    const char* title;
    int32_t infoSlot; // its entry on "Information"
    int32_t page;
    std::vector<int32_t> types; // the character of each entry, in button order
};

const CharacterPage kCharacterPages[] = {
    {"Goodies", 1, 80, {2, 1, 3, 0}},
    {"Baddies", 2, 81, {6, 7, 8, 9, 10, 11, 12}},
};

class CharacterPagesGame : public testing::TestWithParam<CharacterPage>
{
};
} // namespace

TEST_P(CharacterPagesGame, EveryCharacterIsDrawnWholeByItsBox)
{
    const CharacterPage& cases = GetParam();
    ScopedUserRoot user;
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();
    RunGameFrames(30);
    Open(keys, kSettingsSlot);
    Open(keys, kInfoSlot);
    ASSERT_EQ(gUI->mCurrentPageIndex, kInformationPage);
    Open(keys, cases.infoSlot);
    ASSERT_EQ(gUI->mCurrentPageIndex, cases.page);
    UIPage& page = *gUI->mCurrentPage;

    for (int32_t slot = 0; slot < static_cast<int32_t>(cases.types.size()); ++slot)
    {
        const int32_t type = cases.types[static_cast<size_t>(slot)];
        SCOPED_TRACE(testing::Message() << cases.title << " entry " << slot << ", character " << type);
        if (slot > 0)
        {
            Press(keys, SDL_SCANCODE_RIGHT);
        }
        ASSERT_EQ(page.mSelectedSlot, slot);
        RunGameFrames(30); // the selection settles and its character turns round
        const UIButton* box = EntryBox(page, slot);
        ASSERT_NE(box, nullptr);
        const PixelRect rect = OnWindow(*box);
        ASSERT_GT(rect.Area(), 100);
        GO_Character* character = gUI->mMenuCharacters[type];
        ASSERT_NE(character, nullptr);

        const std::vector<uint32_t> shown = RunFrameAndReadWindow(0);
        // The same moment without the character: its box as it stands empty.
        gUI->mMenuCharacters[type] = nullptr;
        const std::vector<uint32_t> empty = RunFrameAndReadWindow(0);
        gUI->mMenuCharacters[type] = character;
        const std::vector<uint32_t> again = RunFrameAndReadWindow(0);

        // The figure stands in its box's column, its feet on the floor
        // before the box.
        PixelRect column = rect;
        column.y0 = 0;
        column.y1 = kWindowHeight;
        EXPECT_LT(Differing(shown, again, column) * 100, rect.Area()) << "the frames hold still";
        // The thinnest figure, the carrot, covers about a tenth of its box.
        EXPECT_GE(Differing(shown, empty, column) * 12, rect.Area()) << "the character's picture by its box";
        EXPECT_EQ(EdgeTexels(character->mTrailTextures[0]), 0) << "the figure cut by its picture's frame";
    }

    SetInputSource(nullptr);
    GameShutdown();
}

INSTANTIATE_TEST_SUITE_P(Pages, CharacterPagesGame, testing::ValuesIn(kCharacterPages),
                         [](const testing::TestParamInfo<CharacterPage>& info) { return std::string(info.param.title); });
