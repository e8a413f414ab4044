/*
 * Turns one frame of menu input into selection steps, option changes, page changes and level
 * launches. HandleInput is the entry: it notes the page and button it starts from, tries a step
 * right or left, then up and down on options, then confirm and back. FinishInput compares the
 * result with that start and sets off the slide and the page transition. Held directions share one
 * repeat timer, and a pending slot on the page lets a selection walk run over several frames.
 * Paths that handle the input completely return before FinishInput.
 */
#include "frontend/UI.h"

#include "audio/SoundManager.h"
#include "core/input/InputManager.h"
#include "core/math/Random.h"
#include "frontend/MenuInput.h"
#include "frontend/UIButton.h"
#include "frontend/UserProgress.h"
#include "players/Tournament.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"
#include "world/GameStates.h"

#include <algorithm>

namespace
{
using MenuInput::Held;
using MenuInput::Pressed;

// Input actions of the menus.
constexpr InputAction kActionUp = MenuInput::kUp;
constexpr InputAction kActionDown = MenuInput::kDown;
constexpr InputAction kActionLeft = MenuInput::kLeft;
constexpr InputAction kActionRight = MenuInput::kRight;
constexpr InputAction kActionConfirm = MenuInput::kFirstFace;
constexpr InputAction kActionBack = MenuInput::kSecondFace;
constexpr InputAction kActionOptionBack = MenuInput::kThirdFace;
constexpr InputAction kActionPulse = MenuInput::kFourthFace;

constexpr float kComicRepeatDelay = 0.4f;
constexpr float kNewSelectionHighlight = 0.05f;
constexpr int32_t kComicPanelTarget = 1020;
constexpr int32_t kLevelTargetBase = 1000;
constexpr int32_t kExitValue = 5;
constexpr int32_t kInformationValue = 4;
constexpr int32_t kCommunityLevelsPage = 64;
constexpr int32_t kLockedSound = 985;
constexpr int32_t kLaunchSound = 975;
constexpr int32_t kMusicSample = 103;

bool IsTournamentOption(int32_t target)
{
    return target >= 570 && target <= 578;
}

// The shared-level filter's options, for stepping back and up or down.
bool IsFilterOption(int32_t target)
{
    return (target >= 588 && target <= 617) || (target >= 620 && target <= 643);
}

// The same for a confirm, which leaves the first entry of each list alone.
bool IsFilterConfirm(int32_t target)
{
    return (target >= 589 && target <= 617) || (target >= 621 && target <= 643);
}

// The count is capped so that loops over mButtons stay inside the array.
int32_t ButtonCount(const UIPage& page)
{
    return std::min(page.mButtonCount, UIPage::kButtonCapacity);
}

// The world record of a page of the progress, or null outside the record.
WorldInfo* PageWorldRecord(const UIPage& page)
{
    // The pointer leads into the progress record itself, so a write through it changes the
    // player's progress.
    return gUserProgress.WorldAt(page.mPlayers, page.mMode, page.mWorld);
}
} // namespace

// A success uses up the shared timer. Callers therefore test Held first; asked the other way
// round, an idle frame would reset the timer and delay the next real press.
int32_t UI::InputRepeatReady(const float* delay)
{
    if (mInputTimer > (delay != nullptr ? *delay : kInputRepeatDelay))
    {
        mInputTimer = 0.0f;
        return 1;
    }
    return 0;
}

// Looks for the button by its slot, not its index, since unselectable buttons share the array. The
// first match wins, a null button ends the search, and without a match the old selection stays.
void UI::SelectValue(int32_t value)
{
    UIPage* page = mCurrentPage;
    if (page == nullptr)
    {
        return;
    }
    const int32_t count = ButtonCount(*page);
    for (int32_t i = 0; i < count && page->mButtons[i] != nullptr; ++i)
    {
        UIButton* button = page->mButtons[i];
        if (button->mSlot == value)
        {
            page->mSelectedIndex = i;
            page->mSelectedButton = button;
            button->mWobbleEnergy = kNewSelectionHighlight;
            page->mSelectedSlot = button->mSlot;
            page->mSelectionTimer = 0.0f;
            return;
        }
    }
}

void UI::RaiseProgressStatus(int32_t status, int32_t item)
{
    WorldInfo* record = mCurrentPage != nullptr ? PageWorldRecord(*mCurrentPage) : nullptr;
    if (record == nullptr || item < 0 || item >= WorldInfo::kItemCapacity)
    {
        return;
    }
    // The status can only rise: a level already at a star status keeps it when completed is
    // reported again.
    record->mLevelStatus[item] = std::max(record->mLevelStatus[item], status);
}

void UI::ReturnToParent(UIPage* page)
{
    if (page == nullptr || page->mParentId < 0 || page->mParentId >= kPageCount)
    {
        return;
    }
    mCurrentPageIndex = page->mParentId;
    mCurrentPage = &mPages[page->mParentId];
    if (mCurrentPage->mSelectedButton != nullptr)
    {
        mCurrentPage->mSelectedButton->mWobbleEnergy = kNewSelectionHighlight;
    }
}

void UI::HandleInput(float)
{
    // Input waits while a launch is running, while a previous page is still set from a page
    // change, and on a page with nothing selected.
    if (mLaunchTimer > 0.0f || mPreviousPage != nullptr ||
        (mCurrentPage != nullptr && mCurrentPage->mSelectedIndex < 0))
    {
        return;
    }
    if (gInputManager == nullptr || mCurrentPage == nullptr)
    {
        UpdateComicSlide();
        return;
    }
    UIPage* const page = mCurrentPage;
    // Kept for FinishInput, which needs the button from before any step. The action in start is
    // equally the old one, while Confirm reads its target again after the step.
    UIButton* const startButton = page->mSelectedButton;
    const int32_t start = startButton != nullptr ? startButton->mAction : -1;

    // The quit chord may come from any controller.
    if (gInputManager->QuitChordHeld())
    {
        gQuitRequested = 1;
    }
    if (Pressed(kActionOptionBack))
    {
        if (IsTournamentOption(start))
        {
            // Direction 3 is the same code OptionInput sends for down, but here it comes from a
            // single press and doesn't use the repeat timer.
            gTournament.ChangeOption(start, 3);
            return;
        }
        if (IsFilterOption(start))
        {
            gWorkshopFilter.HandleOption(start, 3);
            return;
        }
    }
    if (Pressed(kActionPulse) && page->mType == 0)
    {
        mBackdropPulse = 1.0f;
        page->mTimeShown = 0.0f;
    }
    bool confirm = Pressed(kActionConfirm) || gInputManager->mLeftHeld != 0;
    const bool back = Pressed(kActionBack) || gInputManager->mRightHeld != 0;
    // On comic pages a confirm turns the panel; only on the last panel is it
    // still a confirm.
    const bool comic = mPageFading != 0.0f;
    const float delay = comic ? kComicRepeatDelay : kInputRepeatDelay;
    const bool stepByConfirm = comic && confirm;
    // Worked out before the step below moves the selection. With 5 entries a confirm on slot 3
    // only turns to slot 4; it takes another confirm on slot 4 to launch.
    const bool lastComic = comic && confirm && page->mSelectedSlot == page->mEntryCount - 1;
    if (comic)
    {
        confirm = lastComic;
    }
    // A paging step leaves the selection where it is for this update: the
    // walk back across the page starts with the next one.
    if (!StepRight(page, delay, stepByConfirm))
    {
        StepLeft(page, delay);
    }
    if (OptionInput(start, delay))
    {
        return;
    }
    // True means the confirm was dealt with and the frame ends here. After false, back is still
    // looked at and FinishInput picks up any change of page or selection.
    if (confirm && Confirm(page, start, lastComic))
    {
        return;
    }
    // Reads mCurrentPage and not page, because Confirm may have opened another page just before.
    if (back && mCurrentPage->mParentId >= 0 && mCurrentPage->mParentId < kPageCount)
    {
        if (mCurrentPage->mPlayers == 3 && mCurrentPage->mType == 2 && mCurrentPage->mMode == 4)
        {
            // The counterpart to LoadPickupIcons in Confirm: the icons are let go when this page
            // is left by back.
            mScene.ReleasePickupIcons();
        }
        mCurrentPageIndex = mCurrentPage->mParentId;
        mCurrentPage = &mPages[mCurrentPageIndex];
        mCurrentPage->mSelectionTimer = 0.0f;
        mTransitionProgress = 0.0f;
    }
    FinishInput(page, startButton);
}

// A newly opened page is brought up to date with zero elapsed time before the transition starts,
// so its selection and focus are settled first. Setting mPreviousPage then makes HandleInput
// ignore input until it is cleared.
void UI::FinishInput(UIPage* page, UIButton* startButton)
{
    const bool changed = mCurrentPage != page;
    if (changed)
    {
        mCurrentPage->ResetHighlights();
        mCurrentPage->Update(0.0f);
        UpdateFocus(0.0f);
    }
    if (mCurrentPage->mSelectedButton != startButton)
    {
        mSlideFrom = startButton;
        mSlideTime = 0.0f;
    }
    if (changed)
    {
        mCurrentPage->UpdateButtons(0.0f);
        mPreviousPage = page;
        mTransitionTime = 0.0f;
    }
    UpdateComicSlide();
}

// Takes one step when right is held and the timer allows it, or when a pending slot lies to the
// right. The pending walk skips the timer and so moves on each call. True keeps HandleInput from
// also trying StepLeft.
bool UI::StepRight(UIPage* page, float delay, bool stepByConfirm)
{
    if (!(((Held(kActionRight) || stepByConfirm) && InputRepeatReady(&delay) != 0) ||
          page->mPendingSlot > page->mSelectedSlot))
    {
        return false;
    }
    // A finished walk must be forgotten before a new step. With pending and selected both 0, a
    // step to slot 1 would otherwise be pulled back by StepLeft.
    if (page->mPendingSlot == page->mSelectedSlot)
    {
        page->mPendingSlot = -1;
    }
    // At the last entry only the browse page goes on, and only if more results exist than the
    // pages so far hold. With 10 per page on page 2, a count of 25 exceeds 20 and turns the page.
    if (page->mSelectedSlot < page->mEntryCount - 1)
    {
        MoveSelection(page, page->mSelectedSlot + 1, 1);
    }
    else if (page->mPlayers == 2 && page->mMode == 0 &&
             gWorkshop.mReturnedCount > gWorkshop.mItemsPerPage * gWorkshop.mPage)
    {
        PageWorkshop(page, 1);
    }
    return true;
}

bool UI::StepLeft(UIPage* page, float delay)
{
    // The test for 0 or more is needed because -1 means no walk; without it, -1 would count as
    // lying left of every slot.
    if (!((Held(kActionLeft) && InputRepeatReady(&delay) != 0) ||
          (page->mPendingSlot >= 0 && page->mPendingSlot < page->mSelectedSlot)))
    {
        return false;
    }
    if (page->mPendingSlot == page->mSelectedSlot)
    {
        page->mPendingSlot = -1;
    }
    if (page->mSelectedSlot > 0)
    {
        MoveSelection(page, page->mSelectedSlot - 1, -1);
    }
    else if (page->mPlayers == 2 && page->mMode == 0 && gWorkshop.mPage > 1)
    {
        PageWorkshop(page, -1);
    }
    return true;
}

void UI::MoveSelection(UIPage* page, int32_t value, int32_t step)
{
    // The inner max keeps the upper bound at 0 on a page without entries, as std::clamp needs a
    // range that isn't reversed. If a button is reached below, its own slot replaces this value.
    page->mSelectedSlot = std::clamp(value, 0, std::max(page->mEntryCount - 1, 0));
    const int32_t count = ButtonCount(*page);
    int32_t index = page->mSelectedIndex + step;
    // Unselectable buttons are passed over, but never past either end.
    while (index > 0 && index < count - 1 && (page->mButtons[index] == nullptr || page->mButtons[index]->mSlot < 0))
    {
        // Moves on in the same direction: from index 3, with a button at 4 whose slot is negative,
        // the step lands on 5.
        index += step;
    }
    UIButton* reached = index >= 0 && index < count ? page->mButtons[index] : nullptr;
    if (reached != nullptr && reached->mSlot >= 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(page->mType >= 3 ? 984 : 983, 0.35f, nullptr, nullptr);
        }
        page->mSelectedIndex = index;
        page->mSelectedButton = reached;
        reached->mWobbleEnergy = kNewSelectionHighlight;
        page->mSelectedSlot = reached->mSlot;
        page->mSelectionTimer = 0.0f;
    }
    ApplySetting(page);
}

// On the settings pages the slot number is the value, so slot 7 on mode 1 sets gSfxVolume to 7. It
// takes effect with each step, without a confirm.
void UI::ApplySetting(UIPage* page)
{
    if (page->mPlayers != 3)
    {
        return;
    }
    const float value = static_cast<float>(page->mSelectedSlot);
    switch (page->mMode)
    {
    case 1: gSfxVolume = value; break;
    case 2:
        // The new volume is heard at once on a sample; the menu music stays
        // off while the sample holds its channel.
        gMusicVolume = value;
        if (gSoundManager != nullptr)
        {
            // The old channel has to be stopped first, since the next line overwrites the only
            // handle used here to stop it.
            gSoundManager->StopMusic(gMenuMusicChannel);
            gMenuMusicChannel = gSoundManager->PlayMusic(kMusicSample, 0.5f);
        }
        break;
    case 3: gDifficulty = value; break;
    default: break;
    }
}

void UI::PageWorkshop(UIPage* page, int32_t pageStep)
{
    // The full count gives the walk room to reach the far slot. With a smaller one, StepRight
    // would meet the last entry while the pending slot was still ahead and turn the page again.
    page->mEntryCount = gWorkshop.mItemsPerPage;
    gWorkshop.mPage += pageStep;
    gWorkshop.mDownloadMode = 2;
    gWorkshopBrowsing = 1;
    // Five pages share one mSteamPage: pages 1 to 5 give 1 and page 6 gives 2. It is derived from
    // the new mPage, so the page step has to come first.
    gWorkshop.mSteamPage = (gWorkshop.mPage - 1) / 5 + 1;
    gWorkshop.StartQuery(true);
    // The selection then walks a button a frame to the far end of the page.
    page->mPendingSlot = pageStep > 0 ? 0 : gWorkshop.mItemsPerPage - 1;
}

// Works on the action selected when the frame began. Up is passed on as 2 and down as 3; true ends
// the frame, so confirm and back are not looked at.
bool UI::OptionInput(int32_t start, float delay)
{
    const bool tournament = IsTournamentOption(start);
    if (!tournament && !IsFilterOption(start))
    {
        return false;
    }
    int32_t direction = 0;
    if (Held(kActionUp) && InputRepeatReady(&delay) != 0)
    {
        direction = 2;
    }
    else if (Held(kActionDown) && InputRepeatReady(&delay) != 0)
    {
        direction = 3;
    }
    if (direction == 0)
    {
        return false;
    }
    if (tournament)
    {
        gTournament.ChangeOption(start, direction);
    }
    else
    {
        gWorkshopFilter.HandleOption(start, direction);
    }
    return true;
}

bool UI::Confirm(UIPage* page, int32_t start, bool lastComic)
{
    // The slot alone isn't enough, because slot 5 on other page types is an ordinary entry.
    if (page->mType == 0 && page->mSelectedSlot == kExitValue)
    {
        gQuitRequested = 1;
        return true;
    }
    if (page->mPlayers == 3 && page->mType == 1 && page->mSelectedSlot == kInformationValue)
    {
        mScene.LoadPickupIcons();
    }
    // The selection may have moved in this call: the target is read now.
    const int32_t target = page->mSelectedButton != nullptr ? page->mSelectedButton->mAction : -1;
    // The panel target 1020 is also above the level base, so it has to be caught before the level
    // branch, or it would launch item 20.
    if ((target == kComicPanelTarget && !lastComic) || target == 568)
    {
        return true;
    }
    if (IsTournamentOption(target))
    {
        gTournament.ChangeOption(target, 1);
        return true;
    }
    // The entry selected at the start of the frame picks the branch, while the one selected now is
    // handed to the filter. The first two branches go on to open a page; the last one ends the
    // confirm.
    if (start == 63 || start == 65)
    {
        gWorkshopFilter.HandleOption(target, -1);
    }
    else if (start == 64 || start == 66)
    {
        ReleaseLevelImagesExcept(-1);
        gWorkshopFilter.HandleOption(target, -2);
    }
    else if (IsFilterConfirm(start))
    {
        gWorkshopFilter.HandleOption(target, 1);
        return true;
    }
    if (target > 0 && target < kLevelTargetBase)
    {
        // Only a page target opens a page; option slots open nothing.
        if (PageTarget(target) != nullptr)
        {
            OpenPage(page, target);
        }
        // False lets FinishInput see the new page and start its transition.
        return false;
    }
    // The last comic panel may go on without a level target of its own, as ConfirmLevel picks the
    // level for it.
    if (target >= kLevelTargetBase || lastComic)
    {
        return ConfirmLevel(page, target, lastComic);
    }
    return false;
}

// Shared refusal of OpenPage and ConfirmLevel; button must not be null, which both check first.
void UI::LockedEntry(UIButton* button)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kLockedSound, 0.5f, nullptr, nullptr);
    }
    button->mBounceTimer = RandomRange(0.6f, 0.7f);
}

// The target must be a valid page index, which Confirm has tested through PageTarget. A locked
// entry keeps the current page and only gives the refusal.
void UI::OpenPage(UIPage* page, int32_t target)
{
    UIButton* button = page->mSelectedButton;
    if (button != nullptr && button->mStatus <= 0)
    {
        LockedEntry(button);
    }
    else
    {
        if (page->mType == 3)
        {
            mLaunchPage = page;
        }
        if (page->mType == 2)
        {
            ShowLoadingFrame();
        }
        mCurrentPageIndex = target;
        mCurrentPage = &mPages[target];
        mCurrentPage->mSelectionTimer = 0.0f;
        mTransitionProgress = 0.0f;
        // A settings page opens on the value in use.
        if (mCurrentPage->mPlayers == 3)
        {
            // SelectValue works on mCurrentPage, so this has to follow the page switch. It is the
            // reverse of ApplySetting: a stored volume of 7 selects slot 7.
            switch (mCurrentPage->mMode)
            {
            case 1: SelectValue(static_cast<int32_t>(gSfxVolume)); break;
            case 2: SelectValue(static_cast<int32_t>(gMusicVolume)); break;
            case 3: SelectValue(static_cast<int32_t>(gDifficulty)); break;
            default: break;
            }
        }
    }
    if (target == kCommunityLevelsPage)
    {
        // The listing starts over at its first page; as in PageWorkshop, the fields are set before
        // the query starts.
        gWorkshop.mPage = 1;
        gWorkshop.mSteamPage = 1;
        gWorkshop.mDownloadMode = 2;
        gWorkshopBrowsing = 1;
        gWorkshop.StartQuery(true);
    }
}

// False is returned only for a locked entry, so the normal end of the frame still runs. After a
// launch attempt true skips it, and no page transition starts.
bool UI::ConfirmLevel(UIPage* page, int32_t target, bool lastComic)
{
    UIButton* button = page->mSelectedButton;
    if (button != nullptr && button->mStatus <= 0)
    {
        LockedEntry(button);
        return false;
    }
    ShowLoadingFrame();
    if (lastComic)
    {
        // The story of the world has been read: its first level opens and
        // starts at once, and the menus wait on the world's level page.
        ReleaseLevelImages();
        // Both raises use the world of mCurrentPage, so they come before ReturnToParent.
        // SelectValue comes after it, because it has to select on the parent page.
        RaiseProgressStatus(kStatusCompleted, 0);
        RaiseProgressStatus(kStatusOpen, 1);
        LaunchLevel(page->mWorld, 1, page->mMode, 2, 0);
        ReturnToParent(mCurrentPage);
        SelectValue(1);
        return true;
    }
    mLaunchPage = page;
    if (WorldInfo* record = PageWorldRecord(*page))
    {
        record->mLevelStatus[0] = kStatusCompleted;
    }
    int32_t levelId = 0;
    if (page->mPlayers == 2)
    {
        // The sign tells the two modes apart: target 1003 gives 4 in mode 1 and -4 otherwise. As
        // targets start at 1000 the result is never 0, the value used for all other pages.
        levelId = page->mMode == 1 ? target - 999 : 999 - target;
    }
    LaunchLevel(page->mWorld, target - kLevelTargetBase, page->mMode, 0, levelId);
    // A level that could not be read has played the refusal instead.
    if (gSoundManager != nullptr && mLaunching != 0)
    {
        gSoundManager->Play(kLaunchSound, 2.0f, nullptr, nullptr);
    }
    return true;
}
