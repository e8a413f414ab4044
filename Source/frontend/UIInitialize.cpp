#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIMenuTree.h"
#include "frontend/UserProgress.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "render/ResourceManager.h"

#include <string>

namespace
{
constexpr int32_t kLevelPage = 3;
constexpr int32_t kModePage = 2;
constexpr int32_t kStoryImage = UIPage::kComicChapterKind;
// The first pages are defined up to 85; the exit entry's 86 names none.
constexpr int32_t kLastTreePage = 86;

// A front-end picture from "UI/"; none without a resource cache (the data
// tests build the tree without a window).
Texture* LoadUiTexture(const char* name)
{
    return gResourceManager != nullptr ? gResourceManager->LoadTexture(name, false, 1) : nullptr;
}

float PageDepth(int32_t type)
{
    return kPageTextDepth + kPageRowSpacing * static_cast<float>(type);
}

// Entry spacing and size along the page: comic pictures wide apart, the
// volume steps close together, everything else in tens.
void EntryLayout(const UIPage& page, bool comicPicture, float& spacing, float& size)
{
    spacing = 10.0f;
    size = 9.0f;
    if (comicPicture)
    {
        spacing = 42.0f;
        size = 35.0f;
    }
    else if (page.mPlayers == 3 && (page.mMode == 1 || page.mMode == 2))
    {
        spacing = 4.5f;
        size = 4.85f;
    }
}

void AddPathDot(UIPage& page, float x)
{
    page.AddButton(VectorSet(x, gMenuOriginY, page.mOrigin.z, 10.0f), "white.png", "", -1, 0, -1, 0, nullptr, nullptr,
                   1);
}
} // namespace

void UI::Initialize(int32_t loadingOnly)
{
    gWhiteTexture = LoadUiTexture("white.png");
    gBlackTexture = LoadUiTexture("black.png");
    if (loadingOnly != 0)
    {
        mScene.LoadTextures();
        mMenuTextColor = kMenuTextColor;
        LoadLoadingPassTextures();
        BuildLoadingPage();
        // Sound and update read the camera before the menu tree exists.
        if (mCamera == nullptr && gRender != nullptr)
        {
            mCamera = new Camera();
        }
        if (mCamera != nullptr)
        {
            mCamera->mPosition = VectorSet(0.0f, 0.0f, -20.0f, 0.0f);
        }
    }
    else
    {
        LoadMenuPassTextures();
        mMenuTextColor = kMenuTextColor;
        mMenuTextShade = kMenuTextShade;
        DefineMenuTree();
        mMenuTextColor = kMenuTextColor;
        mMenuTextShade = kMenuTextShade;
        BuildLivePages();
        mCurrentPageIndex = 0;
        mCurrentPage = &mPages[0];
    }
    FinishInitialize();
}

void UI::LoadLoadingPassTextures()
{
    mBg2Texture = LoadUiTexture("bg2.png");
    mBg3Texture = LoadUiTexture("bg3.png");
    mLockedSquareTexture = LoadUiTexture("ui_square_alpha_locked.png");
    mLockedSquare2Texture = LoadUiTexture("ui_square_alpha_locked2.png");
    mLockedIconTexture = LoadUiTexture("ui_icon_locked.png");
    mTickIconTexture = LoadUiTexture("ui_icon_tick.png");
    mStarIconTexture = LoadUiTexture("ui_icon_star.png");
    mLoadingBlobTexture = LoadUiTexture("loading_blob.png");
    mLoadingBlobNormalTexture = LoadUiTexture("loading_blob_normal.png");
    mStarAnimTexture = LoadUiTexture("ui_star_anim.png");
    // The lives icon strip of the space level's HUD, in the scene's crystal
    // slot that the spaceship set and the pickup icons share.
    Texture*& crystal = mScene.mPickupIcons[UIScene::kCrystalIcon];
    if (crystal == nullptr)
    {
        crystal = LoadUiTexture("ui_pickup_crystal.png");
    }
    mTickAnimTexture = LoadUiTexture("ui_tick_anim.png");
}

void UI::LoadMenuPassTextures()
{
    mBgFilterTexture = LoadUiTexture("bg_filter.png");
    mSquareShadowTexture = LoadUiTexture("ui_square_shadow.png");
    // What the menu buttons draw over their faces.
    mSquareInverseSelectedTexture = LoadUiTexture("ui_square_alpha_inverse_selected.png");
    mVeilTexture = LoadUiTexture("white.png");
    if (gResourceManager == nullptr)
    {
        return;
    }
    // What the game state draws of the front end's: the exit fade and the pause menu.
    mFadeTexture = gResourceManager->LoadTexture("ui_fade.png", true, 1);
    mPausePanelTexture = gResourceManager->LoadTexture("ui_pause_panel.png", true, 1);
    mPauseOverlayTexture = gResourceManager->LoadTexture("ui_pause_overlay.png", true, 1);
    const char* const rows[3] = {"ui_pause_keep_playing.png", "ui_pause_back_to_menu.png", "ui_pause_restart.png"};
    for (int32_t i = 0; i < 3; ++i)
    {
        mPauseRowTextures[i] = gResourceManager->LoadTexture(rows[i], true, 1);
    }
}

void UI::BuildLoadingPage()
{
    UIPage& page = mPages[0];
    page.mPageIndex = 0;
    page.mOrigin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 green = VectorSet(0.2f, 0.8f, 0.2f, 1.0f);
    page.AddText(VectorSet(100.0f, 55.0f, -550.0f, 50.0f), "Loading...", -1, -1, &green, 0, 0, 1, nullptr);
    page.AddButton(VectorSet(100.0f, 45.0f, -550.0f, 0.01f), "loading.png", "", -1, 0, -1, 0, nullptr, nullptr, 1);
    page.mTimeShown = 0.0f;
}

void UI::DefineMenuTree()
{
    const MenuTree& tree = GetMenuTree();
    // A second start in one process defines the tree again: its items are
    // counted afresh, not on top of the last start's.
    gUserProgress.ClearChildCounts();
    for (const MenuTreePage& step : tree.mPages)
    {
        mPlayers = step.mContext.mPlayers;
        mMode = step.mContext.mMode;
        mWorldId = step.mContext.mWorldId;
        mWorld = step.mContext.mWorld;
        if (step.mDef.mId < 0 || step.mDef.mId >= kPageCount)
        {
            continue; // a context with no page of its own
        }
        mPageDefs[step.mDef.mId].Set(step.mDef);
        for (int32_t i = step.mFirstItem; i < step.mFirstItem + step.mItemCount; ++i)
        {
            const MenuTreeItem& item = tree.mItems[static_cast<size_t>(i)];
            if (item.mId < 0 || item.mId >= kItemCount)
            {
                LogString(1, "UI::DefineMenuTree: item id " + std::to_string(item.mId) + " is outside the items");
                continue;
            }
            mItems[item.mId].Set(item.mId, item.mTarget, item.mLabel, item.mIcon, item.mLines[0], item.mLines[1],
                                 item.mLines[2], item.mLines[3]);
        }
    }
}

void UI::BuildLivePages()
{
    int32_t modePages = -1;
    int32_t stage = 0;
    bool firstButton = true;
    for (int32_t id = 1; id <= kLastTreePage && id < kPageCount; ++id)
    {
        if (mPageDefs[id].mId >= 0)
        {
            BuildLivePage(id, modePages, stage, firstButton);
        }
    }
}

void UI::BuildLivePage(int32_t id, int32_t& modePages, int32_t& stage, bool& firstButton)
{
    const UIPageDef& def = mPageDefs[id];
    UIPage& page = mPages[id];
    page.mPageIndex = id;
    page.mParentId = def.mParent;
    page.mType = def.mType;
    page.mOrigin = VectorSet(gMenuOriginX, gMenuOriginY, PageDepth(def.mType), 0.0f);
    const float depth = page.mOrigin.z;

    gTextShadowOffset = kTextStyleTitle;
    page.AddText(VectorSet(0.0f, 8.0f, depth, 30.0f), def.mTitle, -1, -1, nullptr, 0, 1, 1, nullptr);
    if (!def.mIcon.empty())
    {
        page.AddButton(VectorSet(0.0f, 6.0f, depth, 4.5f), def.mIcon, "", -1, 0, -1, 1, nullptr, nullptr, 1);
    }
    page.AddModeIcons(id);

    page.mEntryCount = page.mItemCount;
    if (def.mType == kLevelPage && modePages == 0 && kStageButtonCounts[0] > 0 && stage < kStageCount)
    {
        page.mEntryCount = kStageButtonCounts[stage++];
        // The entries past the shown column were counted into the world's
        // progress as they were set; counting them would hold the world's
        // completion below 100 % for good.
        gUserProgress.CountOnlyShownItems(page.mPlayers, page.mMode, page.mWorld, page.mEntryCount);
    }
    if (def.mType == kModePage)
    {
        ++modePages;
        stage = 0;
    }

    // The value count indexes the definition's 20 items.
    const int32_t count = page.mEntryCount < UIPageDef::kItemCount ? page.mEntryCount : UIPageDef::kItemCount;
    for (int32_t j = 0; j < count; ++j)
    {
        const int32_t itemId = def.mItems[j];
        if (itemId < 0 || itemId >= kItemCount)
        {
            continue;
        }
        const UIMenuItem& item = mItems[itemId];
        const bool story = def.mType == kLevelPage && j == 0 && item.mLabel == "story";
        const bool comicPicture = item.mTarget < 0 && !story;
        int32_t target = item.mTarget;
        int32_t image = story ? kStoryImage : -1;
        if (target > 999)
        {
            target = -1;
            image = story ? kStoryImage : j;
        }
        else if (target < 0)
        {
            image = story ? kStoryImage : j;
        }

        // The path dots run before the first and after the last story or level entry.
        if (image != -1 && (target == -1 || def.mType == kLevelPage))
        {
            if (j == 0)
            {
                AddPathDot(page, gMenuOriginX - 10.0f);
                AddPathDot(page, gMenuOriginX - 20.0f);
                AddPathDot(page, gMenuOriginX - 30.0f);
            }
            if (j == page.mEntryCount - 1)
            {
                const float n = static_cast<float>(page.mEntryCount);
                AddPathDot(page, gMenuOriginX + 10.0f * n);
                AddPathDot(page, gMenuOriginX + 10.0f + 10.0f * n);
                AddPathDot(page, gMenuOriginX + 20.0f + 10.0f * n);
            }
        }

        float spacing = 0.0f;
        float size = 0.0f;
        EntryLayout(page, comicPicture, spacing, size);
        UIPageItem entry;
        entry.mNumber = j;
        entry.mX = gMenuOriginX + spacing * static_cast<float>(j);
        entry.mY = gMenuOriginY;
        entry.mZ = depth;
        entry.mSize = size;
        entry.mAction = target;
        entry.mKind = image;
        entry.mLabel = item.mLabel;
        entry.mPicture = item.mIcon;
        entry.mExtra[0] = item.mDescription;
        entry.mExtra[1] = item.mStatusKey;
        entry.mExtra[2] = item.mScoreKey;
        entry.mExtra[3] = item.mExtra;
        const int32_t main = page.mButtonCount;
        page.Build(entry);
        if (firstButton && page.mButtonCount > main)
        {
            // The first entry starts with a little spring drive, so the
            // first screen springs it forward as the selection: the
            // highlight itself is worked out afresh every frame.
            page.mButtons[main]->mWobbleEnergy = 0.01f;
            firstButton = false;
        }
    }
}

void UI::FinishInitialize()
{
    gTextShadowOffset = gTextShadowDefault;
    gLevelEndPage.RecountProgress();
    for (UIPage& page : mPages)
    {
        if (page.mParentId >= 0 && page.mParentId < kPageCount)
        {
            page.mParentPage = &mPages[page.mParentId];
        }
    }
}
