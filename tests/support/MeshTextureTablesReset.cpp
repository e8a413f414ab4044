#include "support/MeshTextureTablesReset.h"

#include "core/draw/PixelRows.h"
#include "meshes/MeshTextureTables.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"

#include <cstring>
#include <string>

void ClearMeshTextureTables()
{
    gZeroHeightTexture = nullptr;
    gWeldNothingTexture = nullptr;
    std::memset(gHeightMapKinds, 0, sizeof(gHeightMapKinds));
    std::memset(gTopEdgeTextures, 0, sizeof(gTopEdgeTextures));
    std::memset(gMaterialTextures, 0, sizeof(gMaterialTextures));
    std::memset(gMaterialNormalMaps, 0, sizeof(gMaterialNormalMaps));
    std::memset(gMaterialHeightMaps, 0, sizeof(gMaterialHeightMaps));
    std::memset(gMaterialEdgeTextures, 0, sizeof(gMaterialEdgeTextures));
    std::memset(gMaterialDarkEdgeTextures, 0, sizeof(gMaterialDarkEdgeTextures));
    std::memset(gMaterialWeldTextures, 0, sizeof(gMaterialWeldTextures));
    std::memset(gMaterialStudTextures, 0, sizeof(gMaterialStudTextures));
    for (auto& rows : gMaterialEdgeMasks)
    {
        for (uint8_t*& row : rows)
        {
            row = nullptr;
        }
    }
}

void ReloadMeshTextureTablesWithoutPicture(AssetOverlay& assets, int32_t material)
{
    assets.Remove(std::string("Textures/") + kMaterialTextureFiles[material]);
    assets.Remove("Textures/default.png");
    ClearMeshTextureTables();
    DiscardResourceManager();
    gResourceManager = new ResourceManager();
    LoadMeshTextureTables();
}
