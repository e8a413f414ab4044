#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Noise for the material pictures, made with libnoise and laid so that a
// picture repeats without a seam: the shapes of the noise carry on across
// the right edge into the left one and across the bottom into the top.

// A field of values over a picture, read with the coordinates wrapped.
struct NoiseField
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float At(int x, int y) const
    {
        const int wx = ((x % width) + width) % width;
        const int wy = ((y % height) + height) % height;
        return values[static_cast<size_t>(wy) * width + wx];
    }
};

// Perlin noise with `featuresX` by `featuresY` features across the picture,
// values about -1..1. Near each edge the noise is blended with the noise one
// picture further on, keeping its contrast, so the last column leads into the
// first one as any two neighbours do.
NoiseField TiledPerlin(int width, int height, float featuresX, float featuresY, int octaves, int seed,
                       float persistence = 0.5f);

// The same for broad noise, sampled every `step` pixels (which must divide
// the sides) and filled in between: a sixteenth of the work at step 4, for
// noise whose finest features span many pixels.
NoiseField BroadTiledPerlin(int width, int height, float featuresX, float featuresY, int octaves, int seed,
                            int step);

// The nearest and second nearest of a grid of jittered points that repeats
// over the picture (cellsX by cellsY cells), in pixels, and the nearest one's
// cell, wrapped into the grid.
struct CellSample
{
    float f1 = 0.0f;
    float f2 = 0.0f;
    int cellX = 0;
    int cellY = 0;
};
CellSample PeriodicCells(float x, float y, int width, int height, int cellsX, int cellsY, int seed);

// Runs rowFn(y) for every row, the rows shared out over a few threads (the
// build runs with four jobs; each row is written by one thread only).
void ForEachRow(int height, const std::function<void(int)>& rowFn);

// libnoise's integer noise as a number in 0..1 for a cell and a seed.
float CellRandom(int i, int j, int seed);
