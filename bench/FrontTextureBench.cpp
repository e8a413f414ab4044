// Paints the front texture of the largest generated shape over and over, as
// the level's finishing paints every shape after a load, and prints the
// median and 99th-percentile milliseconds of one painting with the shape's
// texture size. An optional argument names the level of world 1 to load.
// Run it where a display exists (xvfb-run works); it writes its user files
// into a fresh temporary folder.

#include "BenchGame.h"
#include "meshes/GO_Mesh.h"
#include "world/Level.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kPaintings = 200;

// The loaded shape with the most texels that the pixel rows can paint.
GO_Mesh* LargestPaintableShape(int* tooLarge)
{
    GO_Mesh* largest = nullptr;
    int64_t most = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->FrontTexture() == nullptr)
        {
            continue;
        }
        const int32_t w = mesh->mFrontTextureWidth;
        const int32_t h = mesh->mFrontTextureHeight;
        if (w > kMaxFrontTextureSize || h > kMaxFrontTextureSize)
        {
            ++*tooLarge;
            continue;
        }
        if (static_cast<int64_t>(w) * h > most)
        {
            most = static_cast<int64_t>(w) * h;
            largest = mesh;
        }
    }
    return largest;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!bench::StartGame(folder, "front_texture_bench"))
    {
        return 1;
    }
    bench::LaunchWorldOneLevel(argc > 1 ? std::atoi(argv[1]) : 1);
    bench::gTicks += 16;
    GameRunFrame();

    int tooLarge = 0;
    GO_Mesh* mesh = gLevel != nullptr ? LargestPaintableShape(&tooLarge) : nullptr;
    if (mesh == nullptr)
    {
        std::printf("no shape to paint (too large: %d)\n", tooLarge);
    }
    else
    {
        std::vector<double> times;
        for (int i = 0; i < kPaintings; ++i)
        {
            const Clock::time_point start = Clock::now();
            mesh->PaintFrontTexture(1);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("paint    median %.3f ms  p99 %.3f ms\n", times[times.size() / 2],
                    times[std::min(times.size() - 1, times.size() * 99 / 100)]);
        std::printf("texture  %d x %d texels, %zu outline points (too large to paint: %d)\n",
                    mesh->mFrontTextureWidth, mesh->mFrontTextureHeight, mesh->mlinepoints.size(), tooLarge);
    }
    bench::StopGame(folder);
    return 0;
}
