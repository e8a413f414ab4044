#pragma once

#include "render/RenderMesh.h"

#include <cstddef>
#include <cstdint>

// The 72-byte vertex of a mesh's buffers as floats: position 0, normal 3,
// first coordinate 6, second coordinate 8, the four A values 10 and the four
// B values 14.
namespace MeshVertex
{
constexpr int32_t kFloats = kMeshVertexStride / 4;
constexpr int32_t kP = 0;
constexpr int32_t kN = 3;
constexpr int32_t kT0 = 6;
constexpr int32_t kT1 = 8;
constexpr int32_t kA = 10;
constexpr int32_t kB = 14;

inline float* At(void* buffer, int32_t index)
{
    return static_cast<float*>(buffer) + static_cast<size_t>(index) * kFloats;
}
} // namespace MeshVertex
