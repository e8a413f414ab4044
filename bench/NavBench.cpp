// Times the navigation graph on the generated navigation level (ground,
// three steps, a wall, a beam and three rope pieces: ten objects that carry
// nodes): prints the median and 99th-percentile milliseconds of the first
// full build (every object placed, linked and given its object links) and
// of a frame's update in which one object moved past its limit, and of a
// path search from the hero to the far end of the ground with the
// allocations it made (operator new). Run it where a display exists
// (xvfb-run works).

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "ai/Navigation.h"
#include "characters/GO_Character.h"
#include "players/Player.h"
#include "support/AllocationCount.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 30;
constexpr int kRuns = 200;

// The graph as a level load leaves it: empty, no object built.
void ForgetGraph()
{
    NavReset();
    for (GameObject* object : gLevel->mObjects)
    {
        if (GO_Mesh* mesh = AsMesh(object))
        {
            mesh->mNavState = 0;
        }
    }
}

int Nodes()
{
    int count = 0;
    for (int32_t uid = 0; uid < kNavObjects; ++uid)
    {
        count += gNavNodeCounts[uid];
    }
    return count;
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "nav_bench"))
    {
        return 1;
    }
    bench::LaunchStoryLevel(StoryLevelLayout::kNavLevelWorld, StoryLevelLayout::kNavLevelIndex);
    for (int i = 0; i < kWarmFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    GO_Mesh* wall = nullptr;
    for (GameObject* object : gLevel != nullptr ? gLevel->mObjects : std::vector<GameObject*>{})
    {
        if (object->mUID == StoryLevelLayout::kNavWallBlock)
        {
            wall = AsMesh(object);
        }
    }
    if (gLevel == nullptr || gWaterProcess == nullptr || wall == nullptr)
    {
        std::fprintf(stderr, "the navigation level did not start\n");
        return 1;
    }
    const int32_t enabled = gNavEnabled;
    gNavEnabled = 1;
    gWaterProcess->Update();
    std::vector<double> build;
    std::vector<double> moved;
    for (int run = 0; run < kRuns; ++run)
    {
        ForgetGraph();
        const Clock::time_point a = Clock::now();
        NavUpdateMovedObjects(nullptr, 0.0f);
        const Clock::time_point b = Clock::now();
        build.push_back(bench::Milliseconds(b - a));
    }
    const int nodes = Nodes();
    for (int run = 0; run < kRuns; ++run)
    {
        wall->mPosition.x += (run % 2 == 0) ? 1.0f : -1.0f;
        const Clock::time_point a = Clock::now();
        NavUpdateMovedObjects(nullptr, 0.0f);
        const Clock::time_point b = Clock::now();
        moved.push_back(bench::Milliseconds(b - a));
    }
    // The path search: the hero walks the ground to its right end.
    ForgetGraph();
    NavUpdateMovedObjects(nullptr, 0.0f);
    GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    if (hero == nullptr)
    {
        std::fprintf(stderr, "the navigation level has no hero\n");
        return 1;
    }
    const Vector4 goal = VectorSet(100.0f, StoryLevelLayout::kGroundTop + 1.5f, 0.0f, 0.0f);
    std::vector<double> search;
    search.reserve(kRuns);
    bool found = true;
    const int64_t allocations = AllocationCount();
    for (int run = 0; run < kRuns; ++run)
    {
        const Clock::time_point a = Clock::now();
        found = NavFindPath(hero, goal, true) && found;
        const Clock::time_point b = Clock::now();
        search.push_back(bench::Milliseconds(b - a));
    }
    const int64_t allocated = AllocationCount() - allocations;
    const int32_t pathNodes = hero->mNavPathCount;
    hero->mNavPathCount = 0;
    gNavEnabled = enabled;
    std::printf("%d nodes\n", nodes);
    bench::PrintMedianAndP99("first build", 12, build);
    bench::PrintMedianAndP99("one moved", 12, moved);
    std::printf("path search: %s, %d nodes, %lld allocations in %d searches\n", found ? "found" : "NOT FOUND",
                pathNodes, static_cast<long long>(allocated), kRuns);
    bench::PrintMedianAndP99("path search", 12, search);
    bench::StopGame(folder);
    return 0;
}
