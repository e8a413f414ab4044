// Where a frame's time goes, step by step: plays a shipped story level (or
// stays in the front end) and finishes the graphics work at every mark of the
// frame's trace, so that each step is charged with what the software
// rasteriser does for it. Prints the steps by their total milliseconds over
// the timed frames, with their share of the whole. The finishing adds a
// little of its own to every step; the order of the steps is the point.
//   bench_FrameStepBench [world level [frames]]   a story level
//   bench_FrameStepBench menu [frames]            the first menu page
// Run it where a display exists (xvfb-run works); with LP_NUM_THREADS=0 the
// rasteriser's work is done on the game's own thread.

#include "BenchGame.h"
#include "backgrounds/World.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;

std::map<std::string, double> gTotals;
std::string gOpenStep;
Clock::time_point gOpenSince;

void Close(Clock::time_point now)
{
    if (!gOpenStep.empty())
    {
        gTotals[gOpenStep] += bench::Milliseconds(now - gOpenSince);
    }
}

void Mark(const char* step)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    Close(now);
    gOpenStep = step;
    gOpenSince = now;
}
} // namespace

int main(int argc, char** argv)
{
    const bool menu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    const int32_t world = !menu && argc > 2 ? std::atoi(argv[1]) : 1;
    const int32_t level = !menu && argc > 2 ? std::atoi(argv[2]) : 1;
    const int frames = std::atoi(menu ? (argc > 2 ? argv[2] : "300") : (argc > 3 ? argv[3] : "300"));

    std::string folder;
    if (!bench::StartGame(folder, "frame_step_bench"))
    {
        return 1;
    }
    if (!menu)
    {
        if (world >= 0 && world < UI::kWorldCount)
        {
            gUI->mWorldId = world;
            gCurrentWorld = gUI->mWorlds[world];
        }
        bench::LaunchStoryLevel(world, level);
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    gFrameTraceHook = Mark;
    double whole = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        bench::gTicks += 16;
        glFinish();
        const Clock::time_point start = Clock::now();
        gOpenStep = "(frame start)";
        gOpenSince = start;
        GameRunFrame();
        glFinish();
        const Clock::time_point end = Clock::now();
        Close(end);
        gOpenStep.clear();
        whole += bench::Milliseconds(end - start);
    }
    gFrameTraceHook = nullptr;

    std::vector<std::pair<double, std::string>> steps;
    for (const auto& [name, total] : gTotals)
    {
        steps.emplace_back(total, name);
    }
    std::sort(steps.rbegin(), steps.rend());
    std::printf("%s, %d frames, %.2f ms a frame\n", menu ? "menu" : ("world " + std::to_string(world) + " level " + std::to_string(level)).c_str(),
                frames, whole / frames);
    for (const auto& [total, name] : steps)
    {
        std::printf("%8.3f ms a frame  %5.1f %%  from %s\n", total / frames, 100.0 * total / whole, name.c_str());
    }
    bench::StopGame(folder);
    return 0;
}
