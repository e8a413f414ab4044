// Plays a generated story level for a fixed number of frames and prints the
// median and 99th-percentile milliseconds of the whole frame and of its
// update, physics and render parts, of the level's object pass (every
// object's own update, GO_Mesh::Update for the shapes, with the devices),
// of the water process's rebuild of the point grid and of the shapes'
// per-frame vertex upkeep (parts of the update), with the upkeep's share of
// the frame and the number of objects and of drawn shapes, one line per
// figure. Optional arguments name the level and the world to play (world 1
// unless given; level 1 of world 2 is the crowded level of over 200 shapes).
// A third argument "burn" sets the level's wooden shapes alight along their
// lower edges once warmed up (level 6 of world 3 is the burning beam): the
// world step's span then holds the bites and rebuilds, the object pass the
// heat and its lights, and the shapes rebuilt are counted.
// Level 8 of world 2 is the pools level: the world step's span holds the
// shapes' liquid forces and contact and the acid's erosion.
// Run it where a display exists (xvfb-run works); it writes its user files
// into a fresh temporary folder.

#include "BenchGame.h"
#include "backgrounds/World.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 1000;

// Marks taken by the frame's trace: where the update starts and where the
// render starts.
Clock::time_point gUpdateStart;
Clock::time_point gRenderStart;

// A part of the update that starts at its trace mark and ends at the next.
struct Span
{
    const char* mark;
    const char* name;
    Clock::time_point start;
    Clock::time_point end;
    bool open = false;
};
Span gSpans[] = {
    {"RunGameJob 5", "physics", {}, {}},
    {"Level::UpdateDevices", "objects", {}, {}},
    {"WaterProcess::Update", "grid", {}, {}},
    {"Level::UpdateWorld", "world", {}, {}},
    {"Level::UpdateMeshVertices", "upkeep", {}, {}},
};
constexpr size_t kSpanCount = sizeof(gSpans) / sizeof(gSpans[0]);

void Mark(const char* step)
{
    const Clock::time_point now = Clock::now();
    for (Span& span : gSpans)
    {
        if (span.open)
        {
            span.end = now;
            span.open = false;
        }
    }
    for (Span& span : gSpans)
    {
        if (std::strcmp(step, span.mark) == 0)
        {
            span.start = now;
            span.open = true;
        }
    }
    if (std::strcmp(step, "SteamAPI_RunCallbacks") == 0)
    {
        gUpdateStart = now;
    }
    else if (std::strcmp(step, "Camera::Update 1") == 0)
    {
        gRenderStart = now;
    }
}

// Heats the lower edge of every wooden shape above the wood's ignition, as
// lava or a hero's fire would.
void SetWoodAlight()
{
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->mMaterialType != kMaterialWood || mesh->mMeshType != kMeshStatic)
        {
            continue;
        }
        for (LinePoint* point : mesh->mlinepoints)
        {
            if (point->mWorldPos.y < mesh->mPosition.y)
            {
                point->mHeat = 3.0f;
            }
        }
        mesh->mHeatState = 1;
    }
}

// The UIDs of the level's wooden shapes added together: it changes with
// every rebuild.
int64_t WoodUidSum()
{
    int64_t sum = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mMaterialType == kMaterialWood && object->mMeshType == kMeshStatic && object->mRemoveCode == 0)
        {
            sum += object->mUID + 1;
        }
    }
    return sum;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!bench::StartGame(folder, "level_frame_bench"))
    {
        return 1;
    }
    // Level 1 of world 1 by default: the slope with the dynamic box and an
    // enemy; the first argument picks another level (2 is the hinged plank,
    // whose joint the contact rules keep off its post), the second another
    // world (level 0 of world 2 is the device level with its rows of
    // decorated shapes and rods).
    const int32_t world = argc > 2 ? std::atoi(argv[2]) : 1;
    // The level page's world is the backdrop the running level draws behind it.
    if (world >= 0 && world < UI::kWorldCount)
    {
        gUI->mWorldId = world;
        gCurrentWorld = gUI->mWorlds[world];
    }
    bench::LaunchStoryLevel(world, argc > 1 ? std::atoi(argv[1]) : 1);
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }

    const bool burn = argc > 3 && std::strcmp(argv[3], "burn") == 0;
    if (burn && gLevel != nullptr)
    {
        SetWoodAlight();
    }
    int32_t rebuilds = 0;
    int64_t woodUids = gLevel != nullptr ? WoodUidSum() : 0;

    std::vector<double> frame, update, render;
    std::vector<double> spans[kSpanCount];
    gFrameTraceHook = Mark;
    for (int i = 0; i < kFrames && gLevel != nullptr; ++i)
    {
        bench::gTicks += 16;
        const Clock::time_point start = Clock::now();
        for (Span& span : gSpans)
        {
            span.start = span.end = start;
        }
        GameRunFrame();
        const Clock::time_point end = Clock::now();
        frame.push_back(bench::Milliseconds(end - start));
        update.push_back(bench::Milliseconds(gRenderStart - gUpdateStart));
        render.push_back(bench::Milliseconds(end - gRenderStart));
        for (size_t k = 0; k < kSpanCount; ++k)
        {
            spans[k].push_back(bench::Milliseconds(gSpans[k].end - gSpans[k].start));
        }
        if (burn && gLevel != nullptr && WoodUidSum() != woodUids)
        {
            ++rebuilds;
            woodUids = WoodUidSum();
        }
    }
    gFrameTraceHook = nullptr;
    const size_t objects = gLevel != nullptr ? gLevel->mObjects.size() : 0;
    // Finished shapes sit in the level's second draw list and draw each frame.
    const size_t shapes = gLevel != nullptr ? gLevel->mShapeDrawList.size() : 0;
    if (!frame.empty())
    {
        bench::PrintMedianAndP99("frame", 8, frame);
        bench::PrintMedianAndP99("update", 8, update);
        bench::PrintMedianAndP99("render", 8, render);
        for (size_t k = 0; k < kSpanCount; ++k)
        {
            bench::PrintMedianAndP99(gSpans[k].name, 8, spans[k]);
        }
        const std::vector<double>& upkeep = spans[kSpanCount - 1];
        double upkeepSum = 0.0;
        double frameSum = 0.0;
        for (size_t i = 0; i < frame.size(); ++i)
        {
            upkeepSum += upkeep[i];
            frameSum += frame[i];
        }
        std::printf("upkeep share of the frame %.2f %%\n", frameSum > 0.0 ? 100.0 * upkeepSum / frameSum : 0.0);
    }
    std::printf("objects  %zu (frames %zu), drawn shapes %zu\n", objects, frame.size(), shapes);
    if (burn)
    {
        std::printf("rebuilds %d\n", rebuilds);
    }
    bench::StopGame(folder);
    return 0;
}
