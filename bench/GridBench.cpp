// Times the object grid in the generated object-grid level (its traced
// ground and box give a few hundred outline points) with 3000 collidable
// emitters standing over the ground: prints the median and 99th-percentile
// milliseconds of WaterProcess::Update (the rebuild) and of
// WaterProcess::RunGridJob, one of each per frame, with the game's frame
// run between them as in play. Run it where a display exists (xvfb-run
// works).

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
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

constexpr int kEmitters = 3000;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;
constexpr int kBehaviour = 151;

// Emitters at rest in rows over the ground, collidable, living for ever.
void FillEmitters()
{
    ParticleBehavior b;
    b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    b.mStartSize = 0.2f;
    b.mCollideable = -1.0f;
    gParticleManager->mBehaviors[kBehaviour] = b;
    for (int i = 0; i < kEmitters; ++i)
    {
        const float x = 8.0f + static_cast<float>(i % 100) * 1.1f;
        const float y = StoryLevelLayout::kGroundTop + 0.3f + static_cast<float>(i / 100) * 0.7f;
        gParticleManager->AddEmitter(kBehaviour, VectorSet(x, y, 0, 0), Vector4{}, 1.0f, 1.0f, 0.0f,
                                     VectorSet(1, 1, 1, 1));
    }
}

int OutlinePoints()
{
    size_t count = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = AsMesh(object);
        count += mesh != nullptr ? mesh->mlinepoints.size() : 0;
    }
    return static_cast<int>(count);
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "grid_bench"))
    {
        return 1;
    }
    bench::LaunchStoryLevel(StoryLevelLayout::kGridLevelWorld, StoryLevelLayout::kGridLevelIndex);
    for (int i = 0; i < kWarmFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    if (gLevel == nullptr || gParticleManager == nullptr || gWaterProcess == nullptr)
    {
        std::fprintf(stderr, "the object-grid level did not start\n");
        return 1;
    }
    FillEmitters();
    std::vector<double> rebuild;
    std::vector<double> job;
    for (int frame = 0; frame < kWarmFrames + kFrames; ++frame)
    {
        bench::gTicks += 16;
        GameRunFrame();
        const Clock::time_point a = Clock::now();
        gWaterProcess->Update();
        const Clock::time_point b = Clock::now();
        gWaterProcess->RunGridJob();
        const Clock::time_point c = Clock::now();
        if (frame >= kWarmFrames)
        {
            rebuild.push_back(bench::Milliseconds(b - a));
            job.push_back(bench::Milliseconds(c - b));
        }
    }
    std::printf("%d emitters, %d outline points\n", kEmitters, OutlinePoints());
    bench::PrintMedianAndP99("Update", 12, rebuild);
    bench::PrintMedianAndP99("RunGridJob", 12, job);
    bench::StopGame(folder);
    return 0;
}
