/*
 * Zeroes the global texture tables, kinds and tints without freeing any texture, so the owner of
 * the textures still has to release them.
 */
#include "support/TextureTables.h"

#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"

#include <cstring>

void ClearMeshTextureTables()
{
    gZeroHeightTexture = nullptr;
    gWeldNothingTexture = nullptr;
    std::memset(gHeightMapKinds, 0, sizeof(gHeightMapKinds));
    std::memset(gTopEdgeTextures, 0, sizeof(gTopEdgeTextures));
    for (auto* table : {gMaterialTextures, gMaterialNormalMaps, gMaterialHeightMaps, gMaterialEdgeTextures,
                        gMaterialDarkEdgeTextures, gMaterialWeldTextures, gMaterialStudTextures})
    {
        // table is only a pointer here, so sizeof(table) would clear a few bytes. The size comes
        // from a named array instead, and each table in the list must be as large as that one.
        std::memset(table, 0, sizeof(gMaterialTextures));
    }
    std::memset(gRodTextures, 0, sizeof(gRodTextures));
    std::memset(gJointPartTextures, 0, sizeof(gJointPartTextures));
    for (auto* table : {gDeviceShapes, gDevicePictures, gDeviceDiffuse, gDeviceNormalMaps, gDeviceOutlines})
    {
        std::memset(table, 0, sizeof(gDevicePictures));
    }
    for (auto* table : {gDeviceFramePictures, gDeviceFrameDiffuse, gDeviceFrameNormalMaps, gDeviceFrameOutlines})
    {
        std::memset(table, 0, sizeof(gDeviceFramePictures));
    }
    std::memset(gDeviceTints, 0, sizeof(gDeviceTints));
}
