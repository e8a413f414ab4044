#include "TourPictures.h"
#include "TourWalks.h"

#include "frontend/LevelEndPage.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "players/Ruleset.h"
#include "world/Level.h"

#include "support/PagesCapture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tour
{
namespace
{
constexpr int32_t kRootExitSlot = 5;
constexpr int32_t kComicPageType = 4;
// Frames the page is given after its transition before it is pictured at
// rest: its buttons' tweens and the hints settle.
constexpr int32_t kSettleFrames = 45;

// The level a player wins first by playing: the heroes start over its exit
// and fall into it.
constexpr LevelKey kExitLevel = {0, 0, 6, 8};
// The level the pause menu is opened in: the first hint level's plain ground.
constexpr LevelKey kPauseLevel = {0, 0, 0, 1};

std::string PageTitle(int32_t page)
{
    if (page < 0 || page >= UI::kPageCount)
    {
        return std::string();
    }
    const std::string& title = gUI->mPageDefs[page].mTitle;
    return !title.empty() ? title : gUI->mPageDefs[page].mType == 0 ? "root" : "(untitled)";
}

// The selectable entries of the page that open another page: (slot, target).
std::vector<std::pair<int32_t, int32_t>> PageEntries(const UIPage& page)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    if (page.mType == kComicPageType)
    {
        return entries; // its entries are panels; the last one launches a level
    }
    const int32_t count = std::min(page.mButtonCount, UIPage::kButtonCapacity);
    for (int32_t i = 0; i < count; ++i)
    {
        const UIButton* button = page.mButtons[i];
        if (button == nullptr || button->mSlot < 0 || gUI->PageTarget(button->mAction) == nullptr)
        {
            continue;
        }
        if (page.mType == 0 && button->mSlot == kRootExitSlot)
        {
            continue; // Exit ends the program whatever it names
        }
        entries.emplace_back(button->mSlot, button->mAction);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class MenuWalk
{
public:
    MenuWalk(TourGame& game, const Options& options, Report& report) : mGame(game), mOptions(options), mReport(report)
    {
        // A page asked for is reached through its ancestors.
        for (int32_t page : options.pages)
        {
            for (int32_t p = page, steps = 0; p >= 0 && p < UI::kPageCount && steps < UI::kPageCount; ++steps)
            {
                mOnTheWay.insert(p);
                const int32_t parent = gUI->mPages[p].mParentId;
                p = parent == p ? -1 : parent;
            }
        }
    }

    void Run()
    {
        // The root as a player first sees it: the hints in place.
        mGame.FramesUntil(240, [] { return gUI->mClock > 1.5f; });
        const int32_t root = gUI->mCurrentPageIndex;
        mVisited.insert(root);
        const size_t rootRow = AddRow(root, WindowImage{}, mGame.CaptureFrame());
        if (rootRow != std::string::npos)
        {
            MeasureEntries(mReport.pages[rootRow]);
        }
        Walk(root, rootRow);
        AddUnreachedRows();
    }

private:
    bool Wanted(int32_t page) const { return mOptions.pages.empty() || mOnTheWay.count(page) != 0; }
    bool Shown(int32_t page) const
    {
        return mOptions.pages.empty() ||
               std::find(mOptions.pages.begin(), mOptions.pages.end(), page) != mOptions.pages.end();
    }

    // A row for the page with its pictures; the index of the row, or
    // npos when the page is only on the way.
    size_t AddRow(int32_t page, const WindowImage& transition, const WindowImage& rest)
    {
        if (!Shown(page))
        {
            mPrevious = rest;
            return std::string::npos;
        }
        PageRow row;
        row.id = std::to_string(page);
        row.title = PageTitle(page);
        row.reached = true;
        const std::string stem = "page_" + std::to_string(page);
        if (!transition.pixels.empty())
        {
            row.hasTransition = true;
            row.transition = MeasurePixels(transition, mPrevious);
            row.pictures.push_back(SavePicture(mOptions, transition, stem + "_transition", "transition"));
        }
        row.rest = MeasurePixels(rest, mPrevious);
        row.pictures.insert(row.pictures.begin(), SavePicture(mOptions, rest, stem, "at rest"));
        mPrevious = rest;
        mReport.pages.push_back(std::move(row));
        return mReport.pages.size() - 1;
    }

    // The selection moved to the slot by the arrow keys; false when the
    // keys never got there.
    bool SelectSlot(int32_t slot)
    {
        for (int32_t step = 0; step < 3 * UIPage::kButtonCapacity; ++step)
        {
            const UIPage& page = *gUI->mCurrentPage;
            if (page.mSelectedSlot == slot)
            {
                return true;
            }
            const int32_t before = page.mSelectedSlot;
            mGame.PressMenuKey(page.mSelectedSlot < slot ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
            if (gUI->mCurrentPage->mSelectedSlot == before)
            {
                return false;
            }
        }
        return false;
    }

    // The selection moved across every entry of the first screen and back:
    // each entry's box, where the game projects it, is to lie in the window,
    // at least a tenth of its height tall and drawn by the pages over at
    // least half of it (the pixels the pages' pass changed, so the backdrop
    // behind a missing box never counts for it).
    void MeasureEntries(PageRow& row)
    {
        const UIPage& page = *gUI->mCurrentPage;
        const int32_t arrivalSlot = page.mSelectedSlot;
        for (int32_t slot = 0; slot < page.mSelectableCount; ++slot)
        {
            ++row.entries;
            if (!SelectSlot(slot) || page.mSelectedButton == nullptr)
            {
                continue;
            }
            PagesCapture capture;
            mGame.Frame();
            row.entriesShown += BoxShown(*page.mSelectedButton, capture.Last()) ? 1 : 0;
        }
        SelectSlot(arrivalSlot);
    }

    static bool BoxShown(const UIButton& box, const PagesPicture& picture)
    {
        const int32_t left = box.mScreenRect[0];
        const int32_t top = box.mScreenRect[1];
        const int32_t right = box.mScreenRect[2];
        const int32_t bottom = box.mScreenRect[3];
        if (!picture.Complete() || left < 0 || top < 0 || right > picture.width || bottom > picture.height ||
            (bottom - top) * 10 < picture.height)
        {
            return false;
        }
        return picture.ChangedInside(left, top, right, bottom) * 2 >=
               static_cast<int64_t>(right - left) * (bottom - top);
    }

    // Frames while a page transition runs: the picture of its middle, and
    // the picture once it is over and the page has settled.
    std::pair<WindowImage, WindowImage> FollowTransition()
    {
        WindowImage middle;
        for (int32_t frame = 0; frame < 120 && gUI->mPreviousPage != nullptr; ++frame)
        {
            if (middle.pixels.empty())
            {
                WindowImage image = mGame.CaptureFrame();
                if (gUI->mPreviousPage != nullptr && gUI->mTransitionProgress >= 0.5f)
                {
                    middle = std::move(image);
                }
            }
            else
            {
                mGame.Frame();
            }
        }
        for (int32_t frame = 0; frame < kSettleFrames; ++frame)
        {
            mGame.Frame();
        }
        return {std::move(middle), mGame.CaptureFrame()};
    }

    void Walk(int32_t pageId, size_t pageRow)
    {
        const int32_t arrivalSlot = gUI->mCurrentPage->mSelectedSlot;
        for (const auto& [slot, target] : PageEntries(*gUI->mCurrentPage))
        {
            if (mVisited.count(target) != 0 || !Wanted(target))
            {
                continue;
            }
            if (!SelectSlot(slot))
            {
                mNotes.emplace(target, "the arrows never selected its entry on page " + std::to_string(pageId));
                continue;
            }
            const UIButton* button = gUI->mCurrentPage->mSelectedButton;
            if (button != nullptr && button->mStatus <= 0)
            {
                mNotes.emplace(target, "locked for a new player (entry " + std::to_string(slot) + " of page " +
                                           std::to_string(pageId) + ")");
                continue;
            }
            if (!Enter(pageId, target))
            {
                if (gUI->mCurrentPageIndex != pageId)
                {
                    return; // the walk lost its way: what is below this page stays unreached
                }
                continue;
            }
            if (!BackTo(pageId, pageRow))
            {
                return;
            }
        }
        // Settings pages set their value from the selection: leave it as found.
        SelectSlot(arrivalSlot);
    }

    // A on the selected entry: the target page walked, and true; false when
    // A did not open it.
    bool Enter(int32_t from, int32_t target)
    {
        Progress(target);
        mGame.TapKey(SDL_SCANCODE_SPACE);
        if (gUI->mCurrentPageIndex != target)
        {
            mNotes.emplace(target, "A on its entry of page " + std::to_string(from) + " opened page " +
                                       std::to_string(gUI->mCurrentPageIndex));
            mGame.FramesUntil(120, [] { return gUI->mPreviousPage == nullptr; });
            return false;
        }
        mVisited.insert(target);
        auto [middle, rest] = FollowTransition();
        const size_t row = AddRow(target, middle, rest);
        Walk(target, row);
        return true;
    }

    // Back from the child page to the page; false when B went elsewhere.
    // The page's row gets the middle of the transition back into it when it
    // has none yet (the root has no other). The row index stays valid: rows
    // are only appended.
    bool BackTo(int32_t pageId, size_t pageRow)
    {
        const int32_t child = gUI->mCurrentPageIndex;
        mGame.TapKey(SDL_SCANCODE_C);
        auto [middle, rest] = FollowTransition();
        mPrevious = rest;
        if (gUI->mCurrentPageIndex != pageId)
        {
            mNotes.emplace(child, "B went to page " + std::to_string(gUI->mCurrentPageIndex) + ", not back to " +
                                      std::to_string(pageId));
            return false;
        }
        if (pageRow != std::string::npos && !mReport.pages[pageRow].hasTransition && !middle.pixels.empty())
        {
            PageRow& row = mReport.pages[pageRow];
            row.hasTransition = true;
            // Measured against nothing: it shows the page being left besides.
            row.transition = MeasurePixels(middle, WindowImage{});
            row.pictures.push_back(SavePicture(mOptions, middle, "page_" + row.id + "_transition", "transition back"));
        }
        return true;
    }

    void AddUnreachedRows()
    {
        for (int32_t page = 1; page < UI::kPageCount; ++page)
        {
            if (gUI->mPageDefs[page].mId != page || mVisited.count(page) != 0 || !Shown(page))
            {
                continue;
            }
            PageRow row;
            row.id = std::to_string(page);
            row.title = PageTitle(page);
            const auto note = mNotes.find(page);
            row.note = note != mNotes.end() ? note->second : "no entry of a page the walk reached opens it";
            mReport.pages.push_back(std::move(row));
        }
    }

    void Progress(int32_t page) const
    {
        if (mOptions.progress)
        {
            std::fprintf(stderr, "page %d %s\n", page, PageTitle(page).c_str());
        }
    }

    TourGame& mGame;
    const Options& mOptions;
    Report& mReport;
    std::set<int32_t> mOnTheWay;
    std::set<int32_t> mVisited;
    std::map<int32_t, std::string> mNotes;
    WindowImage mPrevious;
};

// The row of a page met in a level, and the level launched for it; false
// (the row saying so) when it could not be.
bool LaunchForPage(TourGame& game, const LevelKey& key, const char* id, const char* title, PageRow& row)
{
    row.id = id;
    row.title = title + key.Caption();
    // The exit level is no button's: the page's own launch call starts it.
    if (LaunchFromFrontEnd(game, key, false) != Launch::kPlaying)
    {
        row.note = "the level could not be launched";
        return false;
    }
    return true;
}

// The level-end page after the exit level is won by falling into its exit:
// the rate prompt, then the results once they have counted up.
void VisitLevelEnd(TourGame& game, const Options& options, Report& report)
{
    PageRow row;
    if (!LaunchForPage(game, kExitLevel, "level end", "Level end: ", row))
    {
        report.pages.push_back(std::move(row));
        return;
    }
    const int32_t frames = game.FramesUntil(60 * 20, [] { return gUI->mShowLevelEnd != 0; });
    if (frames > 60 * 20)
    {
        row.note = "the level did not end within 20 s";
        report.pages.push_back(std::move(row));
        ReturnToMenus(game);
        return;
    }
    row.reached = true;
    game.FramesUntil(60, [] { return false; });
    const WindowImage prompt = game.CaptureFrame();
    row.rest = MeasurePixels(prompt, WindowImage{});
    row.pictures.push_back(SavePicture(options, prompt, "level_end_prompt", "rate prompt"));
    // A closes the prompt; the results count up over the next seconds.
    game.TapKey(SDL_SCANCODE_SPACE);
    game.FramesUntil(60 * 15, [] { return false; });
    const WindowImage results = game.CaptureFrame();
    row.hasTransition = true; // the results: the page's second picture
    row.transition = MeasurePixels(results, prompt);
    row.pictures.push_back(SavePicture(options, results, "level_end_results", "results 15 s later"));
    report.pages.push_back(std::move(row));
    ReturnToMenus(game);
}

void VisitPause(TourGame& game, const Options& options, Report& report)
{
    PageRow row;
    if (!LaunchForPage(game, kPauseLevel, "pause", "Pause menu: ", row))
    {
        report.pages.push_back(std::move(row));
        return;
    }
    game.FramesUntil(120, [] { return false; });
    const WindowImage playing = game.CaptureFrame();
    game.TapKey(SDL_SCANCODE_ESCAPE);
    game.FramesUntil(30, [] { return false; });
    if (gRuleset == nullptr || gRuleset->mPauseState == 0)
    {
        row.note = "Escape did not pause the level";
    }
    else
    {
        row.reached = true;
        const WindowImage paused = game.CaptureFrame();
        row.rest = MeasurePixels(paused, playing);
        row.pictures.push_back(SavePicture(options, paused, "pause", "paused"));
    }
    report.pages.push_back(std::move(row));
    ReturnToMenus(game);
}
} // namespace

void WalkMenus(TourGame& game, const Options& options, Report& report)
{
    MenuWalk walk(game, options, report);
    walk.Run();
}

void VisitEndPages(TourGame& game, const Options& options, Report& report)
{
    VisitLevelEnd(game, options, report);
    VisitPause(game, options, report);
}
} // namespace tour
