// Times the particle manager under full load in a launched level: every one
// of the 3000 emitter slots active and, before each frame, pool particles
// spawned into all three pools until each refuses (its 2000 probes of the
// frame used up). Prints the median and 99th-percentile milliseconds of
// ParticleManager::Update and of drawing the three pools (DrawPools, waited
// for with glFinish) and the three tank groups (DrawTanks), with the
// spawning's own time beside them. Emitters of mixed ids (100..199) that end
// are started again before each frame, so all 3000 run every update. Then,
// with the pools left alone, two gameplay loads of the behaviour handlers:
// gas bomb detonations (each asks for about 340 emitters at once, most of
// them of a full ring) and frames of 3000 emitters that all run a handler
// (projectiles, flames, drops, sparks, bombs and canisters flying over the
// level). Run it where a display exists (xvfb-run works), with
// LP_NUM_THREADS as the tests use it.

#include "BenchGame.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "meshes/LinePoint.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 30;
constexpr int kWarmFrames = 30;
constexpr int kDetonations = 50;
constexpr int kHandledWarmFrames = 100;
constexpr int kHandledFrames = 10;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Print(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-10s median %.3f ms  p99 %.3f ms\n", what, times[times.size() / 2],
                times[std::min(times.size() - 1, times.size() * 99 / 100)]);
}

// A pool particle behaviour of the shipped file for each pool.
int BehaviourOfPool(int pool)
{
    for (int id = 5; id < 100; ++id)
    {
        const float outline = gParticleManager->mBehaviors[id].mOutlineEffect;
        if ((outline == 0.0f ? 0 : (outline == 1.0f ? 1 : 2)) == pool)
        {
            return id;
        }
    }
    return 5;
}

// Spawns into every pool until each has refused a run of tries in a row.
int SpawnToTheCaps(const int* ids, Vector4 centre)
{
    int made = 0;
    for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
    {
        for (int refused = 0; refused < 50;)
        {
            const Vector4 at = VectorSet(centre.x + static_cast<float>(made % 41) * 0.5f - 10.0f,
                                         centre.y + static_cast<float>(made % 23) * 0.5f - 5.0f, 0.0f, 0.0f);
            if (gParticleManager->AddParticle(ids[pool], at, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                                              VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 1) != nullptr)
            {
                ++made;
                refused = 0;
            }
            else
            {
                ++refused;
            }
        }
    }
    return made;
}

// One emitter of every handler in turn: what it is started as by the game.
void StartHandled(ParticleManager* particles, int i, Vector4 centre)
{
    struct Kind
    {
        int id;
        float projectileKind;
    };
    static const Kind kKinds[] = {{100, 2.0f}, {101, 2.0f}, {102, 0.1f}, {103, 0.0f}, {104, 0.0f},
                                  {109, 0.0f}, {110, 0.0f}, {116, 1.0f}, {121, 0.0f}, {141, 0.0f},
                                  {142, 0.0f}, {143, 0.0f}, {159, 0.0f}, {186, 0.0f}, {187, 0.0f}};
    const Kind& kind = kKinds[i % (sizeof(kKinds) / sizeof(kKinds[0]))];
    const float angle = static_cast<float>(i) * 2.399963f;
    const Vector4 at = VectorSet(centre.x + static_cast<float>(i % 61) * 0.4f - 12.0f,
                                 centre.y + static_cast<float>(i % 37) * 0.4f - 7.0f, 0.0f, 0.0f);
    ParticleEmitter* e = particles->AddEmitter(kind.id, at, VectorSet(std::cos(angle), std::sin(angle), 0, 0) * 0.4f,
                                               1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    e->mProjectileKind = kind.projectileKind;
}

// The time of one update of the ring over and over full of handled
// emitters (any that ended started again before each frame).
std::vector<double> TimeHandledFrames(ParticleManager* particles, Vector4 centre)
{
    // The mixed load ends first: every emitter dies at its next update and
    // the water process lets its point go, as the game's frame does.
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        particles->mEmitters[i].mLife = -1.0f;
    }
    particles->Update(0.016f);
    gWaterProcess->PruneDeadPieces();
    std::vector<double> update;
    for (int frame = 0; frame < kHandledWarmFrames + kHandledFrames; ++frame)
    {
        for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            if (particles->mEmitters[i].mActive <= 0)
            {
                StartHandled(particles, i, centre);
            }
        }
        const Clock::time_point start = Clock::now();
        particles->Update(0.016f);
        if (frame >= kHandledWarmFrames)
        {
            update.push_back(Milliseconds(start));
        }
        gWaterProcess->PruneDeadPieces();
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            // The draws would empty the pools' spawn counts; keep spawning possible.
            particles->mSpawnCount[pool] = 0;
        }
    }
    return update;
}

// The time of single detonations of a gas bomb at rest in a ring that is
// already full.
std::vector<double> TimeDetonations(ParticleManager* particles, Vector4 centre)
{
    std::vector<double> times;
    for (int i = 0; i < kDetonations; ++i)
    {
        for (int k = 0; k < ParticleManager::kMaxEmitters; ++k)
        {
            if (particles->mEmitters[k].mActive <= 0)
            {
                StartHandled(particles, k, centre);
            }
        }
        ParticleEmitter* bomb = particles->AddEmitter(104, centre, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f,
                                                      0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        bomb->mFuse = -2.0f;
        const Clock::time_point start = Clock::now();
        bomb->UpdateGasBomb(0.016f);
        times.push_back(Milliseconds(start));
        bomb->mLife = -1.0f;
        particles->Update(0.016f);
        gWaterProcess->PruneDeadPieces();
    }
    return times;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!bench::StartGame(folder, "particle_bench"))
    {
        return 1;
    }
    bench::LaunchWorldOneLevel(argc > 1 ? std::atoi(argv[1]) : 1);
    for (int i = 0; i < 40; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    ParticleManager* particles = gParticleManager;
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (particles == nullptr || camera == nullptr || gLevel == nullptr)
    {
        std::printf("no level to run the particles in\n");
        bench::StopGame(folder);
        return 1;
    }
    const Vector4 view = camera->mViewRect;
    const Vector4 centre = VectorSet((view.x + view.z) * 0.5f, (view.y + view.w) * 0.5f, 0.0f, 0.0f);
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        particles->AddEmitter(100 + i % 100, centre, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                              VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    }
    const int ids[ParticleManager::kPoolCount] = {BehaviourOfPool(0), BehaviourOfPool(1), BehaviourOfPool(2)};

    std::vector<double> spawn, update, draw, tanks;
    int spawned = 0;
    int probes[ParticleManager::kPoolCount] = {};
    for (int frame = 0; frame < kWarmFrames + kFrames; ++frame)
    {
        Clock::time_point start = Clock::now();
        spawned = SpawnToTheCaps(ids, centre);
        for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            if (particles->mEmitters[i].mActive <= 0)
            {
                particles->AddEmitter(100 + i % 100, centre, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                                      VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
            }
        }
        const double spawnTime = Milliseconds(start);
        std::copy(particles->mSpawnCount, particles->mSpawnCount + ParticleManager::kPoolCount, probes);

        start = Clock::now();
        particles->Update(0.016f);
        const double updateTime = Milliseconds(start);
        // The game frame's water process lets the dead emitters' points go
        // every frame; without it the 20,000 line points fill up and every
        // emitter start scans the whole full pool in vain.
        gWaterProcess->PruneDeadPieces();

        glFinish();
        start = Clock::now();
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            particles->DrawPools(pool);
        }
        glFinish();
        const double drawTime = Milliseconds(start);
        start = Clock::now();
        for (int group = 0; group < 3; ++group)
        {
            particles->DrawTanks(group);
        }
        glFinish();
        const double tankTime = Milliseconds(start);
        if (frame >= kWarmFrames)
        {
            tanks.push_back(tankTime);
            spawn.push_back(spawnTime);
            update.push_back(updateTime);
            draw.push_back(drawTime);
        }
    }
    int active = 0;
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        active += particles->mEmitters[i].mActive > 0 ? 1 : 0;
    }
    Print("update", update);
    Print("drawpools", draw);
    Print("drawtanks", tanks);
    Print("spawn", spawn);
    int pointsInUse = 0;
    for (const LinePoint& point : gLinePointPool)
    {
        pointsInUse += point.mFree == 0 ? 1 : 0;
    }
    std::printf("active emitters %d, pool particles spawned in the last frame %d, probes %d / %d / %d, "
                "line points in use %d\n",
                active, spawned, probes[0], probes[1], probes[2], pointsInUse);

    Print("handled", TimeHandledFrames(particles, centre));
    int handled = 0;
    for (int i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        handled += particles->mEmitters[i].mActive > 0 && particles->mEmitters[i].mPoint != nullptr ? 1 : 0;
    }
    std::printf("emitters with their points after the handled frames %d\n", handled);
    Print("detonation", TimeDetonations(particles, centre));
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("LP_NUM_THREADS=%s\n", threads != nullptr ? threads : "(unset)");
    bench::StopGame(folder);
    return 0;
}
