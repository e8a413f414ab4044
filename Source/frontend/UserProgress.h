#pragma once

#include <cstdint>

// The player's progress. Here only the child counts the menu tree adds up
// while it is built; the recount and the unlock rules are bounded by them.

// One world of a mode: its level page.
struct WorldInfo
{
    static constexpr int32_t kItemCapacity = 20;

    int32_t mChildCount = 0; // items on the world's level page (counted by the menu tree)
};

// One mode of a player group: its world list.
struct ModeInfo
{
    static constexpr int32_t kWorldCapacity = 30;

    int32_t mChildCount = 0; // items on the mode's world list
    WorldInfo mWorlds[kWorldCapacity];
};

// One player group (0 single player, 1 multi-player, 2 to 5 the other root
// entries): its mode list.
struct PlayerInfo
{
    static constexpr int32_t kModeCapacity = 20;

    int32_t mChildCount = 0; // items on the group's mode list
    ModeInfo mModes[kModeCapacity];
};

struct UserProgress
{
    static constexpr int32_t kPlayerCapacity = 6;

    int32_t mChildCount = 0; // root menu items
    PlayerInfo mPlayers[kPlayerCapacity];
};

extern UserProgress gUserProgress;
