/*
 * Defines the shared texture pointer tables, which all start out null, so a reader that comes
 * before they are filled finds no texture instead of a stray pointer.
 */
#include "editor/MeshTextureTables.h"

Texture* gZeroHeightTexture = nullptr;
Texture* gMaterialTextures[kMaterialTypeCount] = {};
Texture* gMaterialNormalMaps[kMaterialTypeCount] = {};
Texture* gMaterialHeightMaps[kMaterialTypeCount] = {};
Texture* gMaterialEdgeTextures[kMaterialTypeCount] = {};
Texture* gMaterialDarkEdgeTextures[kMaterialTypeCount] = {};
Texture* gMaterialWeldTextures[kMaterialTypeCount] = {};
Texture* gMaterialStudTextures[kMaterialTypeCount] = {};
Texture* gRodTextures[kRodTypes][kRodTextureSlots] = {};
Texture* gJointPartTextures[kJointPartTextureCount] = {};
Texture* gDevicePictures[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceDiffuse[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceNormalMaps[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceOutlines[kDeviceSlots][kDeviceParts] = {};
// Each frame table has 40 slots of 2 parts with 64 frames, 5120 pointers in all; device, part and
// frame are indexed in that order.
Texture* gDeviceFramePictures[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameDiffuse[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameNormalMaps[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameOutlines[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
