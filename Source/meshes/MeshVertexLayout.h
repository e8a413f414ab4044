#pragma once

#include "render/RenderMesh.h"

#include <cstddef>
#include <cstdint>

// The 72-byte mesh vertex as floats, for the code that writes the drawn
// shapes' buffers in place: position at 0, normal at 3, first coordinate at
// 6, second coordinate at 8, the four A values at 10 and the four B values
// at 14.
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

inline const float* At(const void* buffer, int32_t index)
{
    return static_cast<const float*>(buffer) + static_cast<size_t>(index) * kFloats;
}

inline void Put2(float* v, int32_t at, float a, float b)
{
    v[at] = a;
    v[at + 1] = b;
}

inline void Put3(float* v, int32_t at, float a, float b, float c)
{
    v[at] = a;
    v[at + 1] = b;
    v[at + 2] = c;
}

// The CPU copy of one of the mesh's vertex buffers when it holds at least
// count vertices, else null: the main, second and third buffers count
// against the mesh's vertex count, the two edge strips against the strips'.
inline void* Buffer(RenderMesh* mesh, int32_t buffer, int32_t count)
{
    if (mesh == nullptr || buffer < 0 || buffer >= kMeshBufferCount || buffer == kMeshIndices ||
        buffer == kMeshEdgeIndices || mesh->mShadows[buffer] == nullptr)
    {
        return nullptr;
    }
    const bool strip = buffer == kMeshEdgeVertices0 || buffer == kMeshEdgeVertices1;
    const int32_t room = strip ? mesh->mEdgeVertexCount
                               : (mesh->m_pMeshData != nullptr ? mesh->m_pMeshData->mVertexCount : 0);
    return room >= count ? mesh->mShadows[buffer] : nullptr;
}
} // namespace MeshVertex
