#pragma once

// The render mesh file the reader's tests and its fuzz corpus are made
// from: 34 vertices, 96 indices, two materials (one textured), value 0x1234.

#include "render/RenderMesh.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> SampleRenderMeshFile()
{
    RenderMeshFileMaterial plain;
    plain.mDiffuse = VectorSet(0.5f, 0.25f, 1.0f, 1.0f);
    plain.mSubset = MeshSubset{0, 30, 0, 90, 30, 0};
    RenderMeshFileMaterial textured;
    textured.mTextureName = "missing_picture.png";
    textured.mSubset = MeshSubset{30, 4, 90, 6, 2, 0};
    return WriteRenderMeshFile(34, 96, {plain, textured}, 0x1234);
}
