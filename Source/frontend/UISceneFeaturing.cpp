// The Featuring panel in the lower left corner of the one- and two-player
// menus: which of the four heroes a world or a level lets the player play,
// sliding in on the world and level lists and out on the root and mode
// lists.

#include "frontend/UIScene.h"

#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "frontend/BackdropDraw.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kRootPage = 0;
constexpr int32_t kModeList = 1;
constexpr int32_t kWorldList = 2;
constexpr int32_t kLevelList = 3;
constexpr int32_t kHeroCount = 4;
constexpr int32_t kCoconut = 0;
constexpr int32_t kFirstLevelTarget = 1000;
// The heroes go down in this order; the coconut always takes the first place.
constexpr int32_t kDrawOrder[kHeroCount] = {1, 2, 3, kCoconut};

// Place (x, y offset from the panel's origin) and side of each hero's
// picture, by number of heroes shown and place.
struct HeroPlace
{
    float x;
    float y;
    float side;
};
constexpr HeroPlace kHeroPlaces[kHeroCount][kHeroCount] = {
    {{17.5f, -60.0f, 217.5f}},
    {{-35.0f, -50.0f, 202.5f}, {85.0f, -50.0f, 202.5f}},
    {{25.0f, -45.0f, 187.5f}, {-65.0f, -45.0f, 187.5f}, {115.0f, -45.0f, 187.5f}},
    {{-12.5f, -35.0f, 172.5f}, {62.5f, -35.0f, 172.5f}, {-87.5f, -35.0f, 172.5f}, {130.0f, -35.0f, 172.5f}},
};

// The heroes of a world list's entries, by the selected entry: cherry;
// kiwi; kiwi and cherry; carrot; kiwi, cherry and carrot; the coconut;
// from the seventh world on all four.
constexpr bool kWorldHeroes[7][kHeroCount] = {
    {false, false, true, false}, {false, true, false, false}, {false, true, true, false},
    {false, false, false, true}, {false, true, true, true},    {true, false, false, false},
    {true, true, true, true},
};

constexpr float kPanelX = 67.84f;
constexpr float kPanelY = 460.0f;
constexpr float kSlideWidth = 512.0f;
constexpr float kCoconutBobHeight = 30.0f;

// The level a level list has selected: the row of the world's hero flags.
int32_t SelectedLevel(const UIPage* page)
{
    if (page == nullptr || page->mSelectedButton == nullptr)
    {
        return -1;
    }
    return page->mSelectedButton->mAction - kFirstLevelTarget;
}

// A level's flags as the world's file gave them: a row the file has no
// room for, or a flag that is neither 0 nor 1, features nobody.
void LevelHeroes(const World& world, int32_t level, bool (&featured)[kHeroCount])
{
    if (level < 0 || level >= kWorldLevelRows)
    {
        return;
    }
    for (int32_t hero = 0; hero < kHeroCount; ++hero)
    {
        featured[hero] = world.availableCharacters[level][hero] == 1;
    }
}

bool IsType(const UIPage* page, int32_t type)
{
    return page != nullptr && page->mType == type;
}
} // namespace

float UIScene::FeaturingSlide() const
{
    const UI& ui = *gUI;
    const UIPage* page = ui.mCurrentPage;
    const bool transition = ui.mPreviousPage != nullptr;
    const float t = ui.mTransitionProgress;
    if (ui.mLaunchTimer != 0.0f)
    {
        return ui.mLaunchTimer;
    }
    if (ui.mPageFade != 0.0f && transition)
    {
        return ui.mPageFade;
    }
    if (transition)
    {
        if (IsType(page, kWorldList) && ui.mForward == 1)
        {
            return Clamp(1.0f - t, 0.0f, 1.0f);
        }
        if (IsType(page, kModeList) && ui.mForward == 0)
        {
            return Clamp(t, 0.0f, 1.0f);
        }
        return Clamp(std::min(t, 1.0f - t), 0.0f, 0.5f);
    }
    return IsType(page, kRootPage) || IsType(page, kModeList) ? 1.0f : 0.0f;
}

bool UIScene::FeaturedHeroes(bool (&featured)[4]) const
{
    const UI& ui = *gUI;
    const UIPage* page = ui.mCurrentPage;
    const UIPage* previous = ui.mPreviousPage;
    const float t = ui.mTransitionProgress;
    std::fill(std::begin(featured), std::end(featured), false);
    // The level list's own flags while it is the page in view: from the
    // moment it is half entered until it is half left.
    const bool fromPrevious = IsType(previous, kLevelList) && (ui.mForward == 1 || t < 0.5f);
    const bool fromCurrent = IsType(page, kLevelList) && (ui.mForward == 0 || t > 0.5f);
    if (gCurrentWorld != nullptr && (fromPrevious || fromCurrent))
    {
        const UIPage* list = previous != nullptr && IsType(previous, kLevelList) ? previous : page;
        LevelHeroes(*gCurrentWorld, SelectedLevel(list), featured);
        return true;
    }
    const UIPage* worlds = IsType(previous, kWorldList) ? previous : IsType(page, kWorldList) ? page : nullptr;
    if (worlds == nullptr)
    {
        return false;
    }
    const int32_t entry = worlds->mSelectedSlot;
    if (entry >= 0)
    {
        const int32_t row = std::min(entry, 6);
        std::copy(std::begin(kWorldHeroes[row]), std::end(kWorldHeroes[row]), std::begin(featured));
    }
    return true;
}

void UIScene::RenderFeaturingPanel()
{
    mFeatureLight = Clamp(mFeatureLight - 0.016f * FrameScale(), 0.0f, 1.0f);
    UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    if (page == nullptr || ui->mPlayers > 1)
    {
        return;
    }
    const bool comicShown = ui->mPageFading != 0.0f && ui->mPageFade == 0.0f && ui->mPreviousPage == nullptr;
    bool featured[kHeroCount] = {};
    if (comicShown || !FeaturedHeroes(featured))
    {
        return;
    }
    const float c = FeaturingSlide();
    const float timer = page->mSelectionTimer;
    const float light = page->mTimeShown < 1.0f ? timer + 0.5f : std::fabs(0.2f - timer) + 0.8f;
    mFeatureLight = Clamp(light, 0.0f, 1.0f);
    mFeatureLightColor = VectorSet(1.0f, 0.9f, 0.5f, 1.0f);

    const float slide = kSlideWidth * c;
    const int32_t n = static_cast<int32_t>(std::count(std::begin(featured), std::end(featured), true));
    const float originX = kPanelX - slide * c;
    int32_t nextPlace = featured[kCoconut] ? 1 : 0;
    for (const int32_t hero : kDrawOrder)
    {
        if (!featured[hero] || !backdrop::CanDraw())
        {
            continue;
        }
        const int32_t place = hero == kCoconut ? 0 : nextPlace++;
        const HeroPlace& at = kHeroPlaces[n - 1][place];
        const float bob = hero == kCoconut ? kCoconutBobHeight * mCoconutBob : 0.0f;
        gShaderPipe->DrawScreenRect(originX + at.x, kPanelY + at.y - bob, at.side, at.side,
                                    ui->mFeaturingTextures[hero], kWhite, 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen,
                                    kVertexScreen, 0.0f);
    }

    Vector4 holder = ui->mSceneTint;
    FadeColorTowards(&holder, 0.8f, 1.0f);
    ScaleSaturation(&holder, 3.0f);
    if (backdrop::CanDraw())
    {
        gShaderPipe->DrawScreenRect(-10.0f - slide, 620.0f, 300.0f, 64.0f, ui->mHolderFeaturingTexture, holder, 0.0f,
                                    0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
    }
    if (gTextManager != nullptr)
    {
        const int32_t grey = static_cast<int32_t>(35.0f * Clamp(2.0f * (0.5f - timer), 0.0f, 1.0f)) + 220;
        const float shown = 1.0f - c;
        gTextFont = 1;
        gTextManager->DrawText(108.0f - slide, 635.0f, u"Featuring", 0.3f, grey, grey, grey,
                               static_cast<int32_t>(255.0f * shown * shown * shown), 0, 1, 0);
        gTextFont = 0;
    }
}
