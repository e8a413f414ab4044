// Where a frame's time goes, step by step: plays a shipped story level (or
// stays in the front end) and finishes the graphics work at every mark of the
// frame's trace, so that each step is charged with what the software
// rasteriser does for it. Prints the steps by their total milliseconds over
// the timed frames, with their share of the whole. The finishing adds a
// little of its own to every step; the order of the steps is the point.
//   bench_FrameStepBench [world level [frames]]   a story level
//   bench_FrameStepBench menu [frames]            the first menu page
//   bench_FrameStepBench whole ...                the same with the whole work
//                                                 of the passes that save some
// Run it where a display exists (xvfb-run works); with LP_NUM_THREADS=0 the
// rasteriser's work is done on the game's own thread. Each step also shows
// the fragments that passed the depth test in it (millions a frame): with
// its milliseconds, whether the step shades many pixels or few costly ones.

#include "BenchGame.h"
#include "backgrounds/World.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"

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
// Fragments that passed the tests in each step: the pixels shaded for it.
std::map<std::string, double> gFragments;
std::string gOpenStep;
Clock::time_point gOpenSince;
GLuint gQuery = 0;
bool gQueryOpen = false;

void Close(Clock::time_point now)
{
    if (!gOpenStep.empty())
    {
        gTotals[gOpenStep] += bench::Milliseconds(now - gOpenSince);
    }
    if (gQueryOpen)
    {
        glEndQuery(GL_SAMPLES_PASSED);
        gQueryOpen = false;
        GLuint64 samples = 0;
        glGetQueryObjectui64v(gQuery, GL_QUERY_RESULT, &samples);
        if (!gOpenStep.empty())
        {
            gFragments[gOpenStep] += static_cast<double>(samples);
        }
    }
}

void Open(const char* step, Clock::time_point now)
{
    gOpenStep = step;
    gOpenSince = now;
    glBeginQuery(GL_SAMPLES_PASSED, gQuery);
    gQueryOpen = true;
}

void Mark(const char* step)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    Close(now);
    Open(step, now);
}
} // namespace

int main(int argc, char** argv)
{
    // "whole" first: the passes do the whole work their savings leave out.
    const bool whole = argc > 1 && std::strcmp(argv[1], "whole") == 0;
    if (whole)
    {
        --argc;
        ++argv;
    }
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
    if (gParticleManager != nullptr)
    {
        gParticleManager->mDrawWholePools = whole;
    }
    if (gWaterGrib != nullptr)
    {
        gWaterGrib->mFilterWholeTargets = whole;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    glGenQueries(1, &gQuery);
    gFrameTraceHook = Mark;
    double frameTotal = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        bench::gTicks += 16;
        glFinish();
        const Clock::time_point start = Clock::now();
        Open("(frame start)", start);
        GameRunFrame();
        glFinish();
        const Clock::time_point end = Clock::now();
        Close(end);
        gOpenStep.clear();
        frameTotal += bench::Milliseconds(end - start);
    }
    gFrameTraceHook = nullptr;

    std::vector<std::pair<double, std::string>> steps;
    for (const auto& [name, total] : gTotals)
    {
        steps.emplace_back(total, name);
    }
    std::sort(steps.rbegin(), steps.rend());
    std::printf("%s%s, %d frames, %.2f ms a frame\n", whole ? "whole work, " : "",
                menu ? "menu" : ("world " + std::to_string(world) + " level " + std::to_string(level)).c_str(), frames,
                frameTotal / frames);
    for (const auto& [total, name] : steps)
    {
        std::printf("%8.3f ms a frame  %5.1f %%  %7.3f Mpx  from %s\n", total / frames, 100.0 * total / frameTotal,
                    gFragments[name] / frames / 1.0e6, name.c_str());
    }
    bench::StopGame(folder);
    return 0;
}
