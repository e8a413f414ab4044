#pragma once

// Empties every texture table the drawing page fills (materials, rods,
// joint parts, devices and their frames, device tints): their textures go
// with a test's resource cache, so no later test may find them.
void ClearMeshTextureTables();
