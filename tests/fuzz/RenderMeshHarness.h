#pragma once

// Feeds one input to the render mesh reader: the bytes either load, with
// every material the reader accepted touched, or are refused with a line.
// Shared by the fuzz target and the test that replays its corpus.

#include "render/RenderMesh.h"

#include <cstddef>
#include <cstdint>

struct RenderMeshOutcome
{
    bool mLoaded = false;
    int32_t mVertexCount = 0;
    int32_t mIndexCount = 0;
    int32_t mMaterialCount = 0;
};

inline RenderMeshOutcome RunRenderMeshInput(const uint8_t* data, size_t size)
{
    RenderMeshOutcome outcome;
    RenderMesh mesh;
    if (!mesh.CreateFromBytes(data, size, "fuzz.msh"))
    {
        return outcome;
    }
    outcome = {true, mesh.m_pMeshData->mVertexCount, mesh.m_pMeshData->mIndexCount, mesh.m_pMeshData->mMaterialCount};
    for (int32_t i = 0; i < mesh.m_pMeshData->mMaterialCount; ++i)
    {
        volatile char first = mesh.Material(i)->mTextureName[0];
        (void)first;
    }
    return outcome;
}
