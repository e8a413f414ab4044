// Fuzz target for the mesh-file reader: any bytes either load or are refused
// with a log line, never read or write outside the buffer.

#include "render/RenderMesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RenderMesh mesh;
    if (mesh.CreateFromBytes(data, size, "fuzz.msh"))
    {
        // Touch every material the reader accepted.
        for (int32_t i = 0; i < mesh.m_pMeshData->mMaterialCount; ++i)
        {
            volatile char first = mesh.Material(i)->mTextureName[0];
            (void)first;
        }
    }
    return 0;
}
