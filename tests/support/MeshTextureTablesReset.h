#pragma once

// Empties every table the drawing page fills at start-up, the material edge
// masks included; their textures go with the test's resource cache.
void ClearMeshTextureTables();
