// Times the liquid grid's GPU work in a launched level of world 1, once with
// a small puddle (its dirty rectangle a few dozen cells across) and once with
// the lower half of the grid full of water (the whole grid marked). Per
// frame: WaterGrib::Update (the read-back: marking and particle scans of one
// quadrant), WaterGrib::Simulate (obstacles, the two passes with their
// prepass), RenderLiquidTexture, Render, the world update's lock and unlock
// of S3 and S4, and the brushes: Splash, Evaporate and AddHeat inside that
// lock, AddFluid with its own lock. Each is waited for with glFinish. Prints
// the median and 99th percentile of each, with LP_NUM_THREADS and the core
// count. Run it where a display exists (xvfb-run works).

#include "BenchGame.h"
#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "players/Player.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kFrames = 120;
constexpr int kWarmFrames = 10;

// Water over the cells [x0, x1) x [y0, y1), poured through the lock and marked.
void Pour(int x0, int x1, int y0, int y1)
{
    gWaterGrib->Reset(1);
    gWaterGrib->mDirty = LiquidDirtyRect{};
    LockWaterGribTextures(nullptr, false);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            SetTexelHalf4(gWaterGrib->mAmountTex, x, y, VectorSet(0.5f, 0.5f, 1.0f, 0.0f));
            SetTexelHalf4(gWaterGrib->mKindTex, x, y, VectorSet(0.0f, 0.0f, 100.1f, 1.0f));
        }
    }
    UnlockWaterGribTextures(false);
    gWaterGrib->MarkDirty(x0, y0);
    gWaterGrib->MarkDirty(x1 - 1, y1 - 1);
    gLevel->mHasLiquid = 1;
}

// The world update's brushes at the cell, inside its lock, then a pour with
// AddFluid's own lock; returns the time of each.
struct BrushTimes
{
    double inLock;
    double addFluid;
};

BrushTimes Brushes(int cx, int cy)
{
    BrushTimes t{};
    t.inLock = bench::TimedToFinish([cx, cy] {
        LockWaterGribTextures(nullptr, false);
        gWaterGrib->Splash(cx, cy, 0.5f, 4, VectorSet(0.1f, 0.2f, 0.0f, 0.0f), 0.0f, 0.0f);
        gWaterGrib->Evaporate(cx, cy, 0.001f, 3);
        gWaterGrib->AddHeat(cx, cy, 0.01f, 3);
        UnlockWaterGribTextures(false);
    });
    t.addFluid = bench::TimedToFinish([cx, cy] {
        gWaterGrib->AddFluid(0, Vector4{}, VectorSet(cx * 0.5f, cy * 0.5f, 0.0f, 0.0f), 2, 0.001f);
    });
    return t;
}

void Run(const char* scenario, int cx, int cy)
{
    std::vector<double> update, simulate, texture, render, locks, inLock, addFluid;
    for (int frame = 0; frame < kWarmFrames + kFrames; ++frame)
    {
        const double u = bench::TimedToFinish([] { gWaterGrib->Update(0.016f); });
        const BrushTimes b = Brushes(cx, cy);
        const double s = bench::TimedToFinish([] { gWaterGrib->Simulate(); });
        const double t = bench::TimedToFinish([] { gWaterGrib->RenderLiquidTexture(); });
        const double r = bench::TimedToFinish([] { gWaterGrib->Render(); });
        const double l = bench::TimedToFinish([] {
            LockWaterGribTextures(nullptr, false);
            UnlockWaterGribTextures(false);
        });
        if (frame >= kWarmFrames)
        {
            update.push_back(u);
            inLock.push_back(b.inLock);
            addFluid.push_back(b.addFluid);
            simulate.push_back(s);
            texture.push_back(t);
            render.push_back(r);
            locks.push_back(l);
        }
    }
    const LiquidDirtyRect& d = gWaterGrib->mDirty;
    std::printf("%s: dirty cells %d x %d\n", scenario, d.mMaxX - d.mMinX + 1, d.mMaxY - d.mMinY + 1);
    bench::PrintMedianAndP99("  Update (read-back)", 22, update);
    bench::PrintMedianAndP99("  brushes in the lock", 22, inLock);
    bench::PrintMedianAndP99("  AddFluid", 22, addFluid);
    bench::PrintMedianAndP99("  Simulate", 22, simulate);
    bench::PrintMedianAndP99("  RenderLiquidTexture", 22, texture);
    bench::PrintMedianAndP99("  Render", 22, render);
    bench::PrintMedianAndP99("  lock and unlock", 22, locks);
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!bench::StartGame(folder, "liquid_bench"))
    {
        return 1;
    }
    bench::LaunchWorldOneLevel(argc > 1 ? std::atoi(argv[1]) : 1);
    for (int i = 0; i < 40; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    if (gLevel == nullptr || gWaterGrib == nullptr || !gWaterGrib->HasImages() || gPlayers[0] == nullptr ||
        gPlayers[0]->mCharacter == nullptr)
    {
        std::printf("no level to run the liquid in\n");
        bench::StopGame(folder);
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("LP_NUM_THREADS %s, cores %u\n", threads != nullptr ? threads : "(unset)",
                std::thread::hardware_concurrency());
    const Vector4 hero = gPlayers[0]->mCharacter->mPosition;
    const int cx = static_cast<int>(hero.x / gWaterGrib->mCellSize);
    const int cy = static_cast<int>((hero.y + 6.0f) / gWaterGrib->mCellSize);
    Pour(cx - 3, cx + 3, cy, cy + 4);
    Run("puddle", cx, cy);
    Pour(0, kWaterGribWidth, 0, kWaterGribHeight / 2);
    gWaterGrib->MarkDirty(0, 0);
    gWaterGrib->MarkDirty(kWaterGribWidth - 1, kWaterGribHeight - 1);
    Run("half-full grid", cx, cy);
    bench::StopGame(folder);
    return 0;
}
