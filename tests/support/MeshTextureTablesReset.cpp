/*
 * Takes the material's picture and the default one out of the overlay before rebuilding the cache
 * and tables, so the reload finds neither.
 */
#include "support/MeshTextureTablesReset.h"

#include "meshes/MeshTextureTables.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"

#include <string>

void ReloadMeshTextureTablesWithoutPicture(AssetOverlay& assets, int32_t material)
{
    assets.Remove(std::string("Textures/") + kMaterialTextureFiles[material]);
    assets.Remove("Textures/default.png");
    ClearMeshTextureTables();
    DiscardResourceManager();
    gResourceManager = new ResourceManager();
    LoadMeshTextureTables();
}
