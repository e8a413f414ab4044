#include "MaterialNoise.h"

#include <libnoise/noise.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// How much of the picture next to each edge blends into the next repeat.
constexpr int kBlendShare = 8; // one eighth of the side

// The weight the next repeat gets at column (or row) i of n: none inside,
// rising to almost all at the last one.
float NextRepeatWeight(int i, int n)
{
    const int band = std::max(1, n / kBlendShare);
    const int into = i - (n - band);
    return into < 0 ? 0.0f : (static_cast<float>(into) + 0.5f) / static_cast<float>(band);
}

// Two independent samples mixed without losing contrast: their weights are
// scaled so that the sum of their squares is one.
float Blend(float here, float next, float weight)
{
    if (weight <= 0.0f)
    {
        return here;
    }
    const float a = 1.0f - weight;
    return (a * here + weight * next) / std::sqrt(a * a + weight * weight);
}
} // namespace

NoiseField TiledPerlin(int width, int height, float featuresX, float featuresY, int octaves, int seed,
                       float persistence)
{
    noise::module::Perlin perlin;
    perlin.SetSeed(seed);
    perlin.SetOctaveCount(octaves);
    perlin.SetPersistence(persistence);
    perlin.SetFrequency(1.0);
    NoiseField field;
    field.width = width;
    field.height = height;
    field.values.resize(static_cast<size_t>(width) * height);
    const double sx = featuresX / width;
    const double sy = featuresY / height;
    // The z coordinate sits off the lattice, where Perlin noise is never zero.
    constexpr double kZ = 0.37;
    ForEachRow(height, [&](int y) {
        const float wy = NextRepeatWeight(y, height);
        for (int x = 0; x < width; ++x)
        {
            const float wx = NextRepeatWeight(x, width);
            const auto row = [&](double py) {
                const float here = static_cast<float>(perlin.GetValue(x * sx, py, kZ));
                if (wx <= 0.0f)
                {
                    return here;
                }
                return Blend(here, static_cast<float>(perlin.GetValue((x - width) * sx, py, kZ)), wx);
            };
            float value = row(y * sy);
            if (wy > 0.0f)
            {
                value = Blend(value, row((y - height) * sy), wy);
            }
            field.values[static_cast<size_t>(y) * width + x] = value;
        }
    });
    return field;
}

NoiseField BroadTiledPerlin(int width, int height, float featuresX, float featuresY, int octaves, int seed,
                            int step)
{
    const int cw = width / step;
    const int ch = height / step;
    const NoiseField coarse = TiledPerlin(cw, ch, featuresX, featuresY, octaves, seed);
    NoiseField field;
    field.width = width;
    field.height = height;
    field.values.resize(static_cast<size_t>(width) * height);
    ForEachRow(height, [&](int y) {
        const float fy = static_cast<float>(y) / step;
        const int y0 = static_cast<int>(fy);
        const float ty = fy - y0;
        for (int x = 0; x < width; ++x)
        {
            const float fx = static_cast<float>(x) / step;
            const int x0 = static_cast<int>(fx);
            const float tx = fx - x0;
            // At() wraps, so the last samples lean on the first ones.
            const float top = coarse.At(x0, y0) + (coarse.At(x0 + 1, y0) - coarse.At(x0, y0)) * tx;
            const float bottom = coarse.At(x0, y0 + 1) + (coarse.At(x0 + 1, y0 + 1) - coarse.At(x0, y0 + 1)) * tx;
            field.values[static_cast<size_t>(y) * width + x] = top + (bottom - top) * ty;
        }
    });
    return field;
}

void ForEachRow(int height, const std::function<void(int)>& rowFn)
{
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int y = t; y < height; y += kThreads)
            {
                rowFn(y);
            }
        });
    }
    for (int y = 0; y < height; y += kThreads)
    {
        rowFn(y);
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
}

float CellRandom(int i, int j, int seed)
{
    // The library's own mask is optimised away by some builds (its hash
    // overflows a signed int), so the sign bit is cleared here.
    const uint32_t value = static_cast<uint32_t>(noise::IntValueNoise3D(i, j, 0, seed)) & 0x7fffffffu;
    return static_cast<float>(value) / 2147483647.0f;
}

CellSample PeriodicCells(float x, float y, int width, int height, int cellsX, int cellsY, int seed)
{
    const float cw = static_cast<float>(width) / cellsX;
    const float ch = static_cast<float>(height) / cellsY;
    const int ci = static_cast<int>(std::floor(x / cw));
    const int cj = static_cast<int>(std::floor(y / ch));
    CellSample best;
    best.f1 = 1e9f;
    best.f2 = 1e9f;
    for (int j = cj - 1; j <= cj + 1; ++j)
    {
        for (int i = ci - 1; i <= ci + 1; ++i)
        {
            const int wi = ((i % cellsX) + cellsX) % cellsX;
            const int wj = ((j % cellsY) + cellsY) % cellsY;
            // Each point keeps a margin from its cell's sides so that no two
            // points crowd together.
            const float px = (i + 0.15f + 0.7f * CellRandom(wi, wj, seed)) * cw;
            const float py = (j + 0.15f + 0.7f * CellRandom(wi, wj, seed + 7919)) * ch;
            const float d = std::hypot(x - px, y - py);
            if (d < best.f1)
            {
                best.f2 = best.f1;
                best.f1 = d;
                best.cellX = wi;
                best.cellY = wj;
            }
            else if (d < best.f2)
            {
                best.f2 = d;
            }
        }
    }
    return best;
}
