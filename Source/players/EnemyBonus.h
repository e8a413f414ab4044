#pragma once

#include <cstdint>

// The bonus of the level being played and its award: every enemy type the
// level holds that was cleared adds 500, and the bonus doubles when all of
// them were. The current world's award becomes 4 when every type was
// cleared and the level's star was taken, 3 with one of the two, 2 with
// neither; without a running level the award is left alone. allCleared
// (may be null) receives whether every type was cleared. The HUD runs it
// every frame of a level and the results page once at the end; it
// allocates and logs nothing.
float ComputeEnemyBonus(int32_t* allCleared);
