#pragma once

#include "core/tables/MaterialTypes.h"

#include <cstdint>

class Texture;

constexpr int32_t kDeviceSlots = 40;
constexpr int32_t kDeviceParts = 2;
constexpr int32_t kDeviceFrames = 64;
constexpr int32_t kRodTypes = 4;
constexpr int32_t kRodTextureSlots = 6;

// Named slots of gJointPartTextures.
enum JointPartTexture : int32_t
{
    kJointPivotGlow = 0,
    kJointFixedGlow,
    kJointPistonEnd,
    kJointPistonEndNormal,
    kJointRodEnd,
    kJointRodEndNormal,
    kJointRodEndNormal2,
    kJointHinge,
    kJointHingeNormal,
    kJointTorchBase,
    kJointTorchTop,
    kJointTorchBaseNormal,
    kJointTorchTopNormal,
    kJointLightBase,
    kJointLightTop,
    kJointLightBaseNormal,
    kJointLightTopNormal,
    kJointPartTextureCount,
};

// The texture tables that meshes draw from, filled once by the drawing page
// at start-up (null = no texture; readers substitute or skip). Material
// tables are indexed by material id, device tables by device type and part.
extern Texture* gZeroHeightTexture; // the neutral picture for missing ones
extern Texture* gMaterialTextures[kMaterialTypeCount];
extern Texture* gMaterialNormalMaps[kMaterialTypeCount];
extern Texture* gMaterialHeightMaps[kMaterialTypeCount];
extern Texture* gMaterialEdgeTextures[kMaterialTypeCount];
extern Texture* gMaterialDarkEdgeTextures[kMaterialTypeCount];
extern Texture* gMaterialWeldTextures[kMaterialTypeCount];
extern Texture* gMaterialStudTextures[kMaterialTypeCount];
// Per rod type: main, main normal, end, end normal, second end, second end normal.
extern Texture* gRodTextures[kRodTypes][kRodTextureSlots];
extern Texture* gJointPartTextures[kJointPartTextureCount];
extern Texture* gDevicePictures[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceDiffuse[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceNormalMaps[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceOutlines[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceFramePictures[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameDiffuse[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameNormalMaps[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameOutlines[kDeviceSlots][kDeviceParts][kDeviceFrames];
