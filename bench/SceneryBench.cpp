// The per-frame cost of the scenery: a world of 200 objects of every
// behaviour (swings, spins, pulses, bending and hanging strips with riders,
// scrolls, alpha pulses, frames, blinks and spawners whose puffs fill the
// free records) updated frame after frame, as the world's update runs them.
// No window is needed: the layer textures carry only their sizes.

#include "SceneryShowcase.h"

#include "backgrounds/World.h"
#include "core/base/FrameTime.h"
#include "editor/Editor.h"
#include "render/Texture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void UpdateWorldOfEveryBehaviour(benchmark::State& state)
{
    Globals::gElapsedTime = 1.0f / 60.0f;
    static Editor editor;
    gEditor = &editor;
    auto world = std::make_unique<World>();
    gCurrentWorld = world.get();
    constexpr int32_t kSizes[4][2] = {{32, 32}, {64, 32}, {32, 64}, {48, 48}};
    Texture textures[12];
    for (int32_t i = 0; i < 12; ++i)
    {
        textures[i].mWidth = kSizes[(i / 3) % 4][0];
        textures[i].mHeight = kSizes[(i / 3) % 4][1];
        world->mTextures[i] = &textures[i];
    }
    world->mTextureCount = 12;
    // 170 placed, the rest of the 200 records for the puffs.
    SceneryShowcase::FillCurrentWorld(170);
    int64_t updates = 0;
    for (auto _ : state)
    {
        for (BackgroundObject* object : world->mObjects)
        {
            if (object->mTextureIndex >= 0)
            {
                object->Update(1.0f / 60.0f);
                ++updates;
            }
        }
        benchmark::ClobberMemory();
    }
    int32_t used = 0;
    for (const BackgroundObject* object : world->mObjects)
    {
        used += object->mTextureIndex >= 0 ? 1 : 0;
    }
    state.counters["objects"] = used;
    state.SetItemsProcessed(updates);
    gCurrentWorld = nullptr;
    gEditor = nullptr;
}
BENCHMARK(UpdateWorldOfEveryBehaviour);
} // namespace
