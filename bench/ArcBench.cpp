// Times an electric arc in the generated arc level: the metal block fires at
// the hero every frame, its arc strikes the wall in between and crawls along
// it. Prints the median and 99th-percentile milliseconds of the firing call
// (the tree walk with its hits, crawl and sparks) and of the game's frame
// that runs and draws the segments. Run it where a display exists
// (xvfb-run works).

#include "BenchGame.h"
#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/Level.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;

GO_Mesh* FindGun()
{
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mUID == StoryLevelLayout::kArcGun)
        {
            return mesh;
        }
    }
    return nullptr;
}
} // namespace

int main()
{
    std::string folder;
    if (!bench::StartGame(folder, "arc_bench"))
    {
        return 1;
    }
    bench::LaunchStoryLevel(StoryLevelLayout::kArcLevelWorld, StoryLevelLayout::kArcLevelIndex);
    for (int i = 0; i < kWarmFrames; ++i)
    {
        bench::gTicks += 16;
        GameRunFrame();
    }
    GO_Mesh* gun = gLevel != nullptr ? FindGun() : nullptr;
    if (gun == nullptr || gPlayers[0] == nullptr || gPlayers[0]->mCharacter == nullptr)
    {
        std::fprintf(stderr, "the arc level did not start\n");
        return 1;
    }
    const Vector4 muzzle = gun->mPosition + VectorSet(StoryLevelLayout::kArcGunHalf + 0.2f, 0.0f, 0.0f, 0.0f);
    std::vector<double> fire;
    std::vector<double> frame;
    for (int i = 0; i < kWarmFrames + kFrames; ++i)
    {
        const Vector4 aim = Vector3Normalize(gPlayers[0]->mCharacter->mCentre - muzzle);
        const Clock::time_point a = Clock::now();
        gun->FireArc(muzzle, VectorSet(aim.x, aim.y, 0.0f, 0.0f), Globals::gElapsedTime, 1.0f);
        const Clock::time_point b = Clock::now();
        bench::gTicks += 16;
        GameRunFrame();
        const Clock::time_point c = Clock::now();
        if (i >= kWarmFrames)
        {
            fire.push_back(bench::Milliseconds(b - a));
            frame.push_back(bench::Milliseconds(c - b));
        }
    }
    bench::PrintMedianAndP99("FireArc", 10, fire);
    bench::PrintMedianAndP99("frame", 10, frame);
    bench::StopGame(folder);
    return 0;
}
