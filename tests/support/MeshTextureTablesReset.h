#pragma once

#include <cstdint>

class AssetOverlay;

// Loads the tables afresh (a new resource cache) over the overlay with the
// material's picture and the default picture removed, as a damaged install
// has them: that material has no edge mask.
void ReloadMeshTextureTablesWithoutPicture(AssetOverlay& assets, int32_t material);
