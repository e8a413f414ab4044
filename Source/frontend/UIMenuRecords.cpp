/*
 * Fills the menu's page and item records and ties them to the live UI. Setting a page definition
 * makes its live page current, empties that page's counts and stamps it with the UI's present
 * players, mode and world. Items set afterwards attach to whichever page is current, so a page has
 * to be set before its items. Each attached item also raises a child count in the user's progress,
 * at the depth given by the page's type.
 */
#include "frontend/UIMenuRecords.h"

#include "core/files/Log.h"
#include "frontend/UI.h"
#include "frontend/UserProgress.h"

#include <utility>

UIPageDef::UIPageDef(int32_t id, int32_t parent, int32_t type, std::string title, std::string icon,
                     std::initializer_list<int32_t> items)
    : mId(id), mParent(parent), mType(type), mTitle(std::move(title)), mIcon(std::move(icon))
{
    int32_t i = 0;
    for (int32_t item : items)
    {
        // Tested before the write, so exactly kItemCount items fit without a message and only a
        // further one ends the loop.
        if (i == kItemCount)
        {
            Log(1, "UIPageDef: more than 20 items on a page; the rest are dropped");
            break;
        }
        mItems[i++] = item;
    }
}

void UIPageDef::Set(UIPageDef def)
{
    *this = std::move(def);
    // The lookup uses the id just moved in from def. Without a live page the definition is still
    // stored, but the UI's current page stays unchanged.
    UIPage* page = gUI != nullptr ? gUI->GetPage(mId) : nullptr;
    if (page == nullptr)
    {
        LogString(1, "UIPageDef::Set: no live page " + std::to_string(mId));
        return;
    }
    gUI->mCurrentPageIndex = mId;
    gUI->mCurrentPage = page;
    page->mEntryCount = 0;
    page->mItemCount = 0;
    page->mType = mType;
    // CountIntoProgress later indexes by these copies, so the UI's selection must be right before
    // this call.
    page->mPlayers = gUI->mPlayers;
    page->mMode = gUI->mMode;
    page->mWorld = gUI->mWorld;
    page->mWorldId = gUI->mWorldId;
}

namespace
{
// The progress record the page stands for counts one more child; a page
// whose build context lies outside the record counts nothing.
void CountIntoProgress(const UIPage& page)
{
    const bool playersFit = page.mPlayers >= 0 && page.mPlayers < UserProgress::kPlayerCapacity;
    const bool modeFit = page.mMode >= 0 && page.mMode < PlayerInfo::kModeCapacity;
    const bool worldFit = page.mWorld >= 0 && page.mWorld < ModeInfo::kWorldCapacity;
    // Only the indices a type uses are checked: a type 2 page with players 1 and mode 0 counts
    // into mPlayers[1].mModes[0], whatever its world.
    switch (page.mType)
    {
    case 0:
        ++gUserProgress.mChildCount;
        return;
    case 1:
        if (playersFit)
        {
            ++gUserProgress.mPlayers[page.mPlayers].mChildCount;
            return;
        }
        break;
    case 2:
        if (playersFit && modeFit)
        {
            ++gUserProgress.mPlayers[page.mPlayers].mModes[page.mMode].mChildCount;
            return;
        }
        break;
    case 3:
        if (playersFit && modeFit && worldFit)
        {
            ++gUserProgress.mPlayers[page.mPlayers].mModes[page.mMode].mWorlds[page.mWorld].mChildCount;
            return;
        }
        break;
    default:
        return;
    }
    LogString(1, "UIMenuItem::Set: page of type " + std::to_string(page.mType) + " with players " +
                     std::to_string(page.mPlayers) + ", mode " + std::to_string(page.mMode) + ", world " +
                     std::to_string(page.mWorld) + " lies outside the progress record");
}
} // namespace

void UIMenuItem::Set(int32_t id, int32_t target, std::string label, std::string icon, std::string description,
                     std::string statusKey, std::string scoreKey, std::string extra)
{
    UIPage* page = gUI != nullptr ? gUI->mCurrentPage : nullptr;
    if (page != nullptr)
    {
        // Nothing detects a repeat, so setting the same item twice counts it twice, here and in
        // the progress record.
        ++page->mItemCount;
    }
    mId = id;
    mPage = page;
    mTarget = target;
    mLabel = std::move(label);
    mIcon = std::move(icon);
    mDescription = std::move(description);
    mStatusKey = std::move(statusKey);
    mScoreKey = std::move(scoreKey);
    mExtra = std::move(extra);
    if (page == nullptr)
    {
        LogString(1, "UIMenuItem::Set: item " + std::to_string(id) + " set with no page open");
        return;
    }
    CountIntoProgress(*page);
}
