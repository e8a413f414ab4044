/*
 * Fills the progress record with a new player's values, resets and checks its child counts, and
 * hands out bounds-checked pointers into it. The record is one global tree of fixed arrays
 * (groups, modes, worlds, items), so a pointer into it stays valid while the program runs. The
 * starting values go in as a blanket status per group, followed by exceptions written over it, so
 * the order of those assignments matters.
 */
#include "frontend/UserProgress.h"

#include "core/files/Log.h"

#include <cstdio>

UserProgress gUserProgress;

void UserProgress::SetInitialValues()
{
    gTotalScore = 0.0f;
    for (int32_t p = 0; p < kPlayerCapacity; ++p)
    {
        PlayerInfo& player = mPlayers[p];
        // The single- and multi-player groups are earned; the other root
        // entries (settings, information) are open from the start.
        const int32_t status = p < 2 ? kStatusLocked : kStatusOpen;
        player.mPlayersScore = 0.0f;
        // The group entry is open even where its modes start locked: for group 0 this is 1 while
        // each mode, world and item below it gets 0.
        player.mPlayersStatus = kStatusOpen;
        for (ModeInfo& mode : player.mModes)
        {
            mode.mModeScore = 0.0f;
            mode.mModeStatus = status;
            for (int32_t w = 0; w < ModeInfo::kWorldCapacity; ++w)
            {
                WorldInfo& world = mode.mWorlds[w];
                mode.mBonusBase[w] = 50.0f;
                world.mWorldScore = 0.0f;
                world.mWorldStatus = status;
                for (int32_t l = 0; l < WorldInfo::kItemCapacity; ++l)
                {
                    world.mLevelScore[l] = 0.0f;
                    world.mLevelStatus[l] = status;
                }
            }
        }
    }

    ModeInfo& single = mPlayers[0].mModes[0];
    // Written over the locked status from the loop above, so it has to come after it. Only the
    // world entries turn to -1; their items stay at 0.
    for (int32_t w = 7; w <= 12; ++w)
    {
        single.mWorlds[w].mWorldStatus = kStatusHidden;
    }
    single.mModeStatus = kStatusOpen;
    single.mWorlds[0].mWorldStatus = kStatusOpen;
    single.mWorlds[0].mLevelStatus[0] = kStatusOpen;
    single.mWorlds[0].mLevelStatus[1] = kStatusOpen;

    ModeInfo& multi = mPlayers[1].mModes[0];
    multi.mModeStatus = kStatusOpen;
    multi.mWorlds[0].mWorldStatus = kStatusOpen;
    multi.mWorlds[0].mLevelStatus[0] = kStatusOpen;

    ModeInfo& multiSecond = mPlayers[1].mModes[1];
    // Six worlds open, but item 0 of world 0 is the only open item; the others keep the locked
    // status of the loop above.
    for (int32_t w = 0; w <= 5; ++w)
    {
        multiSecond.mWorlds[w].mWorldStatus = kStatusOpen;
    }
    multiSecond.mWorlds[0].mLevelStatus[0] = kStatusOpen;

    mPlayers[0].mModes[1].mModeStatus = kStatusHidden;

    // Group 3 was opened throughout, so here the exception takes entries away: mode 4 and its
    // worlds 0 to 6 go from 1 to -1, while their items keep 1.
    ModeInfo& pages = mPlayers[3].mModes[4];
    pages.mModeStatus = kStatusHidden;
    for (int32_t w = 0; w <= 6; ++w)
    {
        pages.mWorlds[w].mWorldStatus = kStatusHidden;
    }

    // Mode and world statuses are separate fields: this mode is hidden while its worlds 0 to 5
    // stay open.
    multiSecond.mModeStatus = kStatusHidden;
}

namespace
{
// A count may equal the capacity, since it is a number of entries and not an index: with room for
// 20, 20 passes and 21 is logged. The indices serve the message alone, with -1 for a depth that
// does not apply.
bool CountFits(int32_t count, int32_t capacity, const char* what, int32_t p, int32_t m, int32_t w)
{
    if (count >= 0 && count <= capacity)
    {
        return true;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "UserProgress: %s child count %d of group %d mode %d world %d is outside 0..%d",
                  what, count, p, m, w, capacity);
    Log(1, line);
    return false;
}
} // namespace

void UserProgress::ClearChildCounts()
{
    // The loops cover the full arrays and not just the counted entries, so the result does not
    // depend on the counts being cleared.
    mChildCount = 0;
    for (PlayerInfo& player : mPlayers)
    {
        player.mChildCount = 0;
        for (ModeInfo& mode : player.mModes)
        {
            mode.mChildCount = 0;
            for (WorldInfo& world : mode.mWorlds)
            {
                world.mChildCount = 0;
            }
        }
    }
}

bool UserProgress::ChildCountsFit(int32_t p) const
{
    if (p < 0 || p >= kPlayerCapacity)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "UserProgress: group %d is outside 0..%d", p, kPlayerCapacity - 1);
        Log(1, line);
        return false;
    }
    const PlayerInfo& player = mPlayers[p];
    if (!CountFits(player.mChildCount, PlayerInfo::kModeCapacity, "mode list", p, -1, -1))
    {
        return false;
    }
    // Goes up to the capacity, so a bad count in a mode the menu does not list fails the group
    // too. A group that fits takes 1 + 20 + 20 * 30 = 621 checks.
    for (int32_t m = 0; m < PlayerInfo::kModeCapacity; ++m)
    {
        const ModeInfo& mode = player.mModes[m];
        if (!CountFits(mode.mChildCount, ModeInfo::kWorldCapacity, "world list", p, m, -1))
        {
            return false;
        }
        for (int32_t w = 0; w < ModeInfo::kWorldCapacity; ++w)
        {
            if (!CountFits(mode.mWorlds[w].mChildCount, WorldInfo::kItemCapacity, "level page", p, m, w))
            {
                return false;
            }
        }
    }
    return true;
}

void UserProgress::CountOnlyShownItems(int32_t p, int32_t m, int32_t w, int32_t shown)
{
    WorldInfo* world = WorldAt(p, m, w);
    // The count is lowered and never raised: with 12 shown, 18 becomes 12 and 8 stays 8. A
    // negative shown changes nothing.
    if (world != nullptr && shown >= 0 && world->mChildCount > shown)
    {
        world->mChildCount = shown;
    }
}

// The limits are the array capacities and not the child counts, so a non-null result does not mean
// that the menu lists the mode.
ModeInfo* UserProgress::ModeAt(int32_t p, int32_t m)
{
    if (p < 0 || p >= kPlayerCapacity || m < 0 || m >= PlayerInfo::kModeCapacity)
    {
        return nullptr;
    }
    return &mPlayers[p].mModes[m];
}

WorldInfo* UserProgress::WorldAt(int32_t p, int32_t m, int32_t w)
{
    ModeInfo* mode = ModeAt(p, m);
    if (mode == nullptr || w < 0 || w >= ModeInfo::kWorldCapacity)
    {
        return nullptr;
    }
    return &mode->mWorlds[w];
}
