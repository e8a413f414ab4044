#pragma once

// The game as the benchmarks run it: user files in a fresh temporary folder,
// a clock that moves only when the program moves it, the first frame run,
// then a level of world 1 launched as the level menu does.

#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench
{
inline double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The milliseconds of work with the graphics work finished on both sides,
// so that what the software rasteriser does for it is counted.
template <typename Work>
double TimedToFinish(Work work)
{
    glFinish();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    work();
    glFinish();
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

// One line: the name padded to width, the median and the 99th percentile
// in the unit named.
inline void PrintMedianAndP99(const char* name, int width, std::vector<double> values, const char* unit = "ms")
{
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    std::printf("%-*s median %.3f %s  p99 %.3f %s\n", width, name, median, unit, p99, unit);
}

inline uint64_t gTicks = 5000;
inline uint64_t Clock()
{
    return gTicks;
}

// Starts the game with its user root in a new folder (its path in folder);
// false when no folder can be made.
inline bool StartGame(std::string& folder, const char* name)
{
    std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::fprintf(stderr, "no temporary folder for the user files\n");
        return false;
    }
    folder = pattern;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    gTickSource = Clock;
    GameStartup();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    gTicks += 16;
    GameRunFrame();
    return true;
}

inline void LaunchStoryLevel(int32_t world, int32_t level)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = world;
    gUI->mLevel = level;
    gCurrentLevelId = 0;
    // The level under the rules already set, then the game state.
    gUI->mSpaceLevel = 0;
    gGravityScale = 1.0f;
    if (gUI->LoadSelectedLevel(0))
    {
        gUI->mLaunching = 0;
        gStateManager->RequestState(kStateGame);
    }
}

inline void LaunchWorldOneLevel(int32_t level)
{
    LaunchStoryLevel(1, level);
}

inline void StopGame(const std::string& folder)
{
    GameShutdown();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
} // namespace bench
