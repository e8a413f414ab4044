/*
 * Turns the current world's per-type enemy tallies into a bonus and a cleared flag, then sets the
 * level award from that flag, starting afresh on each call.
 */
#include "players/EnemyBonus.h"

#include "backgrounds/World.h"
#include "world/Level.h"

namespace
{
constexpr int32_t kFirstTalliedType = 4;
constexpr float kClearedTypeBonus = 500.0f;
} // namespace

float ComputeEnemyBonus(int32_t* allCleared)
{
    // Stays 1 with no world, no enemies or no counted type present, so an empty level counts as
    // cleared with a bonus of 0.
    int32_t all = 1;
    float bonus = 0.0f;
    if (gCurrentWorld != nullptr)
    {
        const World& world = *gCurrentWorld;
        if (world.mEnemyCount > 0)
        {
            for (int32_t type = kFirstTalliedType; type < kWorldTallyTypes; ++type)
            {
                // Absent types must not clear the flag.
                if (world.mTypePresent[type] == 0)
                {
                    continue;
                }
                if (world.mTypeDefeated[type] != 0)
                {
                    bonus += kClearedTypeBonus;
                }
                else
                {
                    all = 0;
                }
            }
        }
        if (gLevel != nullptr)
        {
            const int32_t held = all + (gLevel->mCrystalCollected != 0 ? 1 : 0);
            gCurrentWorld->mLevelAward = 2 + held;
        }
        // Three present types all defeated give 1500, doubled to 3000; two of three give 1000.
        if (all != 0)
        {
            bonus *= 2.0f;
        }
    }
    if (allCleared != nullptr)
    {
        *allCleared = all;
    }
    return bonus;
}
