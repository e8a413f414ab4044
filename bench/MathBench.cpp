// The vector and matrix operations the frame runs most: outline points moved
// into the world, object matrices built and combined, camera matrices.

#include "core/math/MathUtil.h"
#include "core/math/Random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Points with x and y drawn from -50 to 50, a thin z from -1 to 1 and w fixed at 1. Callers build
// them before their timed loop, so the random draws cost nothing in the figures.
std::vector<Vector4> RandomPoints(size_t count)
{
    std::vector<Vector4> points(count);
    for (Vector4& p : points)
    {
        p = VectorSet(RandomRange(-50, 50), RandomRange(-50, 50), RandomRange(-1, 1), 1.0f);
    }
    return points;
}

void TransformOutline(benchmark::State& state)
{
    const std::vector<Vector4> points = RandomPoints(1024);
    std::vector<Vector4> out(points.size());
    const Matrix4x4 world = MatrixRotationRollPitchYaw(0.1f, 0.2f, 0.3f) * MatrixTranslation(4, 5, 6);
    for (auto _ : state)
    {
        for (size_t i = 0; i < points.size(); ++i)
        {
            out[i] = Vector3Transform(points[i], world);
        }
        // Handing over the pointer makes the buffer visible to the outside, and the clobber then
        // forces the writes to memory; without the pair the compiler could drop the whole inner
        // loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts points, not passes: each iteration adds 1024, so the rate reads as points per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(TransformOutline);

void NormalizeVectors(benchmark::State& state)
{
    std::vector<Vector4> points = RandomPoints(1024);
    for (auto _ : state)
    {
        for (Vector4& p : points)
        {
            // Written back in place, so from the second pass on the inputs already have about unit
            // length.
            p = Vector3Normalize(p);
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(NormalizeVectors);

void ObjectWorldMatrix(benchmark::State& state)
{
    float angle = 0.0f;
    for (auto _ : state)
    {
        // A new angle each pass keeps the compiler from building the matrix once outside the loop.
        angle += 0.001f;
        const Matrix4x4 world = MatrixMultiply(MatrixTranslation(angle, 2, 3), MatrixRotationRollPitchYaw(0, 0, angle));
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(ObjectWorldMatrix);

void MultiplyMatrices(benchmark::State& state)
{
    Matrix4x4 a = MatrixRotationRollPitchYaw(0.3f, 0.2f, 0.1f);
    const Matrix4x4 b = MatrixTranslation(1, 2, 3);
    for (auto _ : state)
    {
        // Makes the compiler assume the matrix may have changed, so the product of two otherwise
        // constant inputs is worked out again each pass. This needs a non-const variable.
        benchmark::DoNotOptimize(a);
        const Matrix4x4 c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(MultiplyMatrices);

void InvertMatrix(benchmark::State& state)
{
    Matrix4x4 m = MatrixRotationRollPitchYaw(0.3f, 0.2f, 0.1f) * MatrixTranslation(1, 2, 3);
    Vector4 determinant;
    for (auto _ : state)
    {
        // As in MultiplyMatrices, hides the unchanged input so that each pass inverts it anew.
        benchmark::DoNotOptimize(m);
        const Matrix4x4 inverse = MatrixInverse(&determinant, m);
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(InvertMatrix);

void CameraMatrices(benchmark::State& state)
{
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.01f;
        // Eye and target slide along x together, 30 units apart, so the view direction stays the
        // same while the matrix still changes each pass.
        const Matrix4x4 view = MatrixLookAt(VectorSet(x, 5, -30, 1), VectorSet(x, 5, 0, 1), VectorSet(0, 1, 0, 0));
        const Matrix4x4 projection = MatrixPerspectiveFov(0.8f, 16.0f / 9.0f, 1.0f, 1000.0f);
        const Matrix4x4 viewProjection = view * projection;
        benchmark::DoNotOptimize(viewProjection);
    }
}
BENCHMARK(CameraMatrices);
} // namespace
