#pragma once

#include <cstdint>

// LevelStatus values kept in the progress record and shown on menu buttons:
// -1 and 0 locked (-1 only from the initial values), 1 open, 2 completed
// (bronze award), 3 silver award, 4 gold award.
enum LevelStatus : int32_t
{
    kStatusHidden = -1,
    kStatusLocked = 0,
    kStatusOpen = 1,
    kStatusCompleted = 2,
    kStatusSilver = 3,
    kStatusGold = 4,
};

// The figures of one world of a mode: its level page.
struct WorldInfo
{
    static constexpr int32_t kItemCapacity = 20;

    int32_t mChildCount = 0; // items on the world's level page (counted by the menu tree)
    float mWorldCompletion = 0.0f;     // percent of the items with status 2 or more
    float mWorldCompletionStar = 0.0f; // percent of the items with status 4
    float mWorldScore = 0.0f;          // sum of the item scores
    int32_t mWorldStatus = 0;
    float mLevelScore[kItemCapacity] = {};    // best total score of each item
    int32_t mLevelStatus[kItemCapacity] = {}; // LevelStatus of each item
};

// The figures of one mode of a player group: its world list.
struct ModeInfo
{
    static constexpr int32_t kWorldCapacity = 30;

    int32_t mChildCount = 0; // items on the mode's world list
    float mModeCompletion = 0.0f;
    float mModeCompletionStar = 0.0f;
    float mModeScore = 0.0f;
    int32_t mModeStatus = 0;
    WorldInfo mWorlds[kWorldCapacity];
    // Per world, the base of the results page's level, crystal and time
    // bonuses; never saved.
    float mBonusBase[kWorldCapacity] = {};
};

// The figures of one player group (0 single player, 1 multi-player, 2 to 5
// the other root entries): its mode list.
struct PlayerInfo
{
    static constexpr int32_t kModeCapacity = 20;

    int32_t mChildCount = 0; // items on the group's mode list
    float mPlayersCompletion = 0.0f;
    float mPlayersCompletionStar = 0.0f;
    float mPlayersScore = 0.0f;
    int32_t mPlayersStatus = 0;
    ModeInfo mModes[kModeCapacity];
};

// The player's progress: read from and saved to "user_progress.txt" by the
// level-end page, read by the menu buttons for their status lines.
struct UserProgress
{
    static constexpr int32_t kPlayerCapacity = 6;
    // What the file holds: groups, modes per group, worlds per mode, items
    // per world. These never follow the child counts.
    static constexpr int32_t kStoredPlayers = 2;
    static constexpr int32_t kStoredModes = 5;
    static constexpr int32_t kStoredWorlds = 15;
    static constexpr int32_t kStoredItems = 20;

    int32_t mChildCount = 0; // root menu items
    float gTotalScore = 0.0f; // the scores of groups 0 and 1 added up; saved as "thetotalscore"
    PlayerInfo mPlayers[kPlayerCapacity];

    // The values a new player starts from: everything of groups 0 and 1
    // locked but the first worlds of their first modes, every other group
    // open. Completion, star and child-count fields keep their values.
    void SetInitialValues();

    // Every child count back to zero: the menu tree counts its items into
    // the record each time it is defined (once a start).
    void ClearChildCounts();

    // True when group p's child counts, and those of all its modes and
    // worlds, lie within the capacities; logs the first one that does not.
    bool ChildCountsFit(int32_t p) const;

    // A level page shows only its first shown entries; the rest get no
    // button and no player can ever finish them, so world w of group p,
    // mode m counts no more items than that. Nothing outside the record.
    void CountOnlyShownItems(int32_t p, int32_t m, int32_t w, int32_t shown);

    // The record of group p, mode m; null outside the capacities.
    ModeInfo* ModeAt(int32_t p, int32_t m);
    // The record of in-mode world w of that mode; null outside.
    WorldInfo* WorldAt(int32_t p, int32_t m, int32_t w);
};

extern UserProgress gUserProgress;
