/*
 * Turns button names and progress records into the text the menus draw. ClassifyButtonText sorts a
 * name into a kind, and StatusLineFor, AwardLineFor, ScoreTextFor and KeyTextFor each produce the
 * text for their own kinds. Status and award lines come back as pointers to text that is not
 * copied, while score and key texts are written into the caller's buffer. The progress,
 * tournament, workshop and filter globals are only read here. Indexes outside the progress record
 * become null in the lookup helpers and end as zeros or empty text.
 */
#include "frontend/UIButtonTexts.h"

#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "players/Tournament.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const Vector4 kLockedColour = {0.9f, 0.6f, 0.6f, 1.0f};
const Vector4 kIncompleteColour = {0.8f, 0.5f, 0.2f, 1.0f};
const Vector4 kCompletedColour = {0.5f, 0.75f, 0.5f, 1.0f};

// A group outside the record gives null. ScoreTextFor relies on this: its slot of -1, for a button
// without an owner page, is rejected here.
const PlayerInfo* PlayersAt(int32_t players)
{
    return players >= 0 && players < UserProgress::kPlayerCapacity ? &gUserProgress.mPlayers[players] : nullptr;
}

const ModeInfo* ModeAt(int32_t players, int32_t mode)
{
    const PlayerInfo* group = PlayersAt(players);
    return group != nullptr && mode >= 0 && mode < PlayerInfo::kModeCapacity ? &group->mModes[mode] : nullptr;
}

// A bad players or mode value comes back as null from ModeAt, which ends the lookup before mWorlds
// is indexed.
const WorldInfo* WorldAt(int32_t players, int32_t mode, int32_t world)
{
    const ModeInfo* info = ModeAt(players, mode);
    return info != nullptr && world >= 0 && world < ModeInfo::kWorldCapacity ? &info->mWorlds[world] : nullptr;
}

// Only the pointer is kept, so the text has to outlive the line; the callers here pass string
// literals.
ButtonStatusLine Line(const char* text, const Vector4& colour)
{
    ButtonStatusLine line;
    line.mText = text;
    line.mColour = colour;
    return line;
}

// The text stays empty and mNumbers tells the line apart from a default one, so 0 and 0 still
// count as numbers to show.
ButtonStatusLine Numbers(float first, float second)
{
    ButtonStatusLine line;
    line.mNumbers = 1;
    line.mFirst = first;
    line.mSecond = second;
    return line;
}

// The page type picks the wording, and on type 2 the mode decides as well. A combination without a
// message, such as mode 5 on type 2, gives a default line with empty text.
ButtonStatusLine LockedLine(int32_t pageType, int32_t mode, int32_t selectedSlot, int32_t itemIndex)
{
    switch (pageType)
    {
    case 3:
        return Line("LOCKED! - Complete the previous level to unlock", kLockedColour);
    case 1:
        return Line("LOCKED! - Complete 'Adventure' to unlock", kLockedColour);
    case 2:
        if (mode < 4)
        {
            return Line(selectedSlot < 7 ? "LOCKED! - Complete previous area to unlock"
                                         : "EARLY ACCESS LOCK! - We're working on it!",
                        kLockedColour);
        }
        if (mode == 4)
        {
            static const char* const kBonusLocks[4] = {"LOCKED! - Complete 'Rorizu' to unlock",
                                                       "LOCKED! - Complete 'Swapzy' to unlock",
                                                       "LOCKED! - Complete 'Countdown' to unlock",
                                                       "LOCKED! - Complete Bonus Modes to unlock"};
            // Items count from 1 but the table from 0: item 2 reads kBonusLocks[1], the 'Swapzy'
            // text. Item 0 or 5 falls through to the empty line.
            if (itemIndex >= 1 && itemIndex <= 4)
            {
                return Line(kBonusLocks[itemIndex - 1], kLockedColour);
            }
        }
        return ButtonStatusLine{};
    default:
        return ButtonStatusLine{};
    }
}

// What selectedSlot indexes depends on the page type: a players group on type 0, a mode on type 1
// and a world on type 2. An index outside the record shows zeros, not an empty line.
ButtonStatusLine OpenLine(int32_t pageType, int32_t players, int32_t mode, int32_t selectedSlot)
{
    switch (pageType)
    {
    case 3:
        return Line("Incomplete", kIncompleteColour);
    case 0:
        if (const PlayerInfo* group = PlayersAt(selectedSlot))
        {
            return Numbers(group->mPlayersCompletion, group->mPlayersCompletionStar);
        }
        return Numbers(0.0f, 0.0f);
    case 1:
        if (const ModeInfo* info = ModeAt(players, selectedSlot))
        {
            return Numbers(info->mModeCompletion, info->mModeCompletionStar);
        }
        return Numbers(0.0f, 0.0f);
    case 2:
        if (const WorldInfo* info = WorldAt(players, mode, selectedSlot))
        {
            return Numbers(info->mWorldCompletion, info->mWorldCompletionStar);
        }
        return Numbers(0.0f, 0.0f);
    default:
        return ButtonStatusLine{};
    }
}

void Write(char* out, size_t capacity, const char* text)
{
    // The text goes through "%s" so that a percent sign in a name is printed as it is. Text longer
    // than the buffer is cut and still terminated.
    std::snprintf(out, capacity, "%s", text);
}

// The shared level listed at the owner page's selected slot; null when the
// browse page lists none there (an empty or shorter list keeps the slots of
// an earlier one, which must not speak for a level that is not listed).
const WorkshopItem* ListedItem(const UIButton& button)
{
    const int32_t slot = button.mOwner != nullptr ? button.mOwner->mSelectedSlot : -1;
    // The count is capped at the array's size, so a larger listed count can't let a slot index
    // past mItems.
    const int32_t listed = std::min(gWorkshop.mListedCount, Workshop::kItemCapacity);
    return slot >= 0 && slot < listed ? &gWorkshop.mItems[slot] : nullptr;
}

// The option rows of the tournament page; true when the name is one.
bool TournamentText(const char* name, char* out, size_t capacity)
{
    // When no key matches, out is left untouched and false tells KeyTextFor to go on to its next
    // case.
    if (std::strcmp(name, "playercount") == 0)
    {
        std::snprintf(out, capacity, "%d", gTournament.mPlayerCount);
    }
    else if (std::strcmp(name, "gamecount") == 0)
    {
        std::snprintf(out, capacity, "%d", gTournament.mGameCount);
    }
    else if (std::strcmp(name, "gametype") == 0)
    {
        Write(out, capacity, GameTypeText(gTournament.mGameType));
    }
    else if (std::strcmp(name, "gamelength") == 0)
    {
        std::snprintf(out, capacity, "%f", gTournament.mGameLength);
    }
    else if (std::strcmp(name, "teamplay") == 0)
    {
        Write(out, capacity, gTournament.mTeamPlay != 0 ? "Yes" : "No");
    }
    else
    {
        return false;
    }
    return true;
}

// The browse options of the shared-levels page; true when the name is one.
bool FilterText(const char* name, char* out, size_t capacity)
{
    struct Option
    {
        const char* mKey;
        const std::string* mText;
    };
    // The table holds the addresses of the filter's strings, so the text written is the one in
    // force at the time of the call.
    const Option options[] = {{"sharedsort", &gWorkshopFilter.mSortText},
                              {"sharedplayers", &gWorkshopFilter.mPlayersText},
                              {"sharedtype", &gWorkshopFilter.mModeText},
                              {"sharedauthor", &gWorkshopFilter.mCreatorText},
                              {"sharedworld", &gWorkshopFilter.mWorldText}};
    for (const Option& option : options)
    {
        if (std::strcmp(name, option.mKey) == 0)
        {
            Write(out, capacity, option.mText->c_str());
            return true;
        }
    }
    return false;
}
} // namespace

// The whole-name tests come first, then the prefix, then the search inside the name. A name that
// starts with "status_" is therefore a status even if it also holds "*:".
ButtonTextKind ClassifyButtonText(const char* name)
{
    if (std::strcmp(name, "score_players") == 0)
    {
        return ButtonTextKind::kScorePlayers;
    }
    if (std::strcmp(name, "score_mode") == 0)
    {
        return ButtonTextKind::kScoreMode;
    }
    if (std::strcmp(name, "score_world") == 0)
    {
        return ButtonTextKind::kScoreWorld;
    }
    if (std::strcmp(name, "score_level") == 0)
    {
        return ButtonTextKind::kScoreLevel;
    }
    if (std::strncmp(name, "status_", 7) == 0)
    {
        return ButtonTextKind::kStatus;
    }
    if (std::strstr(name, "*:") != nullptr)
    {
        return ButtonTextKind::kAward;
    }
    return ButtonTextKind::kPlain;
}

// Only the exact open status reads the progress record. Anything above it, star statuses included,
// shows the same "Completed".
ButtonStatusLine StatusLineFor(int32_t status, int32_t pageType, int32_t players, int32_t mode, int32_t selectedSlot,
                               int32_t itemIndex)
{
    if (status <= kStatusLocked)
    {
        return LockedLine(pageType, mode, selectedSlot, itemIndex);
    }
    if (status == kStatusOpen)
    {
        return OpenLine(pageType, players, mode, selectedSlot);
    }
    return Line("Completed", kCompletedColour);
}

// Off the level lists the caller's own pointer is returned, so the result lives only as long as
// name does.
const char* AwardLineFor(const char* name, int32_t status, int32_t pageType, int32_t itemIndex, int32_t mode)
{
    if (pageType != 3)
    {
        return name;
    }
    if (status < kStatusCompleted || (itemIndex == 0 && mode == 0))
    {
        return "";
    }
    static const char* const kAwards[3] = {"Bronze Star Awarded!", "Silver Star Awarded!", "Gold Star Awarded!"};
    // The status is capped at gold and counted from completed, so completed reads entry 0, the
    // bronze text. kStatusGold may lie at most two above kStatusCompleted, or the index would
    // leave the table.
    return kAwards[(status > kStatusGold ? kStatusGold : status) - kStatusCompleted];
}

void ScoreTextFor(const UIButton& button, ButtonTextKind kind, char* out, size_t capacity)
{
    // Cleared first so that each early return below leaves an empty text; capacity must be at
    // least 1.
    out[0] = 0;
    if (button.mStatus < kStatusOpen || gUI == nullptr)
    {
        return;
    }
    const int32_t slot = button.mOwner != nullptr ? button.mOwner->mSelectedSlot : -1;
    switch (kind)
    {
    case ButtonTextKind::kScorePlayers:
        if (const PlayerInfo* group = PlayersAt(slot))
        {
            std::snprintf(out, capacity, "total score: %d", static_cast<int32_t>(group->mPlayersScore));
        }
        return;
    case ButtonTextKind::kScoreMode:
        if (const ModeInfo* info = ModeAt(gUI->mPlayers, slot))
        {
            std::snprintf(out, capacity, "mode score: %d", static_cast<int32_t>(info->mModeScore));
        }
        return;
    case ButtonTextKind::kScoreLevel:
    {
        // A level score button doesn't know its level itself. mLink is the index of another button
        // on the same page, whose action is 1000 plus the level.
        const UIPage* page = button.mOwner;
        const UIButton* linked = page != nullptr && button.mLink >= 0 && button.mLink < page->mButtonCount
                                     ? page->mButtons[button.mLink]
                                     : nullptr;
        // An action of 1007 gives level 7. A missing link gives -1 and a page action such as 12
        // gives -988, and both fail the range test below.
        const int32_t level = linked != nullptr ? linked->mAction - 1000 : -1;
        const WorldInfo* info = WorldAt(gUI->mPlayers, gUI->mMode, gUI->mWorld);
        if (info != nullptr && level >= 0 && level < WorldInfo::kItemCapacity && info->mLevelScore[level] >= 1.0f)
        {
            std::snprintf(out, capacity, "%d", static_cast<int32_t>(info->mLevelScore[level]));
        }
        return;
    }
    default:
        return;
    }
}

// The cases run from fixed keys to page options, and the name itself is the fallback. Option keys
// count only on circular buttons of the matching page, so the same word elsewhere is shown as
// plain text.
void KeyTextFor(const UIButton& button, char* out, size_t capacity)
{
    const char* name = button.mName.c_str();
    const int32_t pagePlayers = button.mOwner != nullptr ? button.mOwner->mPlayers : -1;
    if (std::strcmp(name, "Your Levels") == 0)
    {
        // The asterisks stand outside any conversion and are printed as they are, on both sides of
        // the mode text.
        std::snprintf(out, capacity, "Your * %s * Levels", gWorkshopFilter.mModeText.c_str());
        return;
    }
    if (std::strcmp(name, "ul") == 0 || std::strcmp(name, "ul_gt") == 0)
    {
        const WorkshopItem* item = ListedItem(button);
        if (item == nullptr)
        {
            out[0] = 0;
        }
        else if (name[2] == 0)
        {
            // The third character separates the two keys: "ul" ends there and shows the owner,
            // while "ul_gt" goes on and shows the mode tag and player count.
            Write(out, capacity, item->mOwner.c_str());
        }
        else
        {
            std::snprintf(out, capacity, "%s, %d Players", item->mModeTagText.c_str(), item->mPlayersId);
        }
        return;
    }
    if (button.mCircular != 0 && pagePlayers == 1 && TournamentText(name, out, capacity))
    {
        return;
    }
    if (button.mCircular != 0 && pagePlayers == 2 && FilterText(name, out, capacity))
    {
        return;
    }
    Write(out, capacity, name);
}

const char* GameTypeText(int32_t gameType)
{
    // Only one game type is built so far; any other flag reads as a plain
    // score match until more exist.
    return gameType == 0 ? "All Out" : "Score Match";
}
