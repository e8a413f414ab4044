// Times the turrets of the generated turret level at work: after the game's
// frames have opened them and the guns have found the hero, each top's
// device handler is run once more between frames with no time passing (so
// no clock moves twice): the electro gun's target ray and arc walk, the
// laser gun's target ray, and the disruptor's portal holds with its beam
// walks. Prints the median and 99th-percentile milliseconds of each handler
// and of the game's frame. Run it where a display exists (xvfb-run works).

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 240;
constexpr int kFrames = 300;

GO_Mesh* FindMesh(int32_t uid)
{
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mUID == uid)
        {
            return mesh;
        }
    }
    return nullptr;
}
} // namespace

int main()
{
    using namespace StoryLevelLayout;
    std::string folder;
    if (!bench::StartGame(folder, "turret_bench"))
    {
        return 1;
    }
    bench::LaunchStoryLevel(kTurretLevelWorld, kTurretLevelIndex);
    for (int i = 0; i < kWarmFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    GO_Mesh* tops[3] = {};
    for (int32_t k = 0; k < 3; ++k)
    {
        tops[k] = gLevel != nullptr ? FindMesh(TurretUid(k, 1)) : nullptr;
        if (tops[k] == nullptr)
        {
            std::fprintf(stderr, "the turret level did not start\n");
            return 1;
        }
    }
    std::vector<double> handler[3];
    std::vector<double> frame;
    for (int i = 0; i < kFrames; ++i)
    {
        for (int32_t k = 0; k < 3; ++k)
        {
            const Clock::time_point a = Clock::now();
            tops[k]->UpdateDevice(0.0f);
            handler[k].push_back(bench::Milliseconds(Clock::now() - a));
        }
        const Clock::time_point b = Clock::now();
        bench::gTicks += 16;
        GameRunFrame();
        frame.push_back(bench::Milliseconds(Clock::now() - b));
    }
    std::printf("electro gun firing: %s, laser target: %s, portals held: %d\n",
                tops[kTurretElectro]->mBeamFiring != 0 ? "yes" : "no",
                tops[kTurretLaser]->mTarget != nullptr ? "yes" : "no", tops[kTurretDisruptor]->mBeamFiring);
    bench::PrintMedianAndP99("electro", 10, handler[kTurretElectro]);
    bench::PrintMedianAndP99("laser", 10, handler[kTurretLaser]);
    bench::PrintMedianAndP99("disruptor", 10, handler[kTurretDisruptor]);
    bench::PrintMedianAndP99("frame", 10, frame);
    bench::StopGame(folder);
    return 0;
}
