#pragma once

#include "core/tables/MaterialTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;

constexpr int32_t kDeviceSlots = 40;
constexpr int32_t kDeviceParts = 2;
constexpr int32_t kDeviceFrames = 64;
constexpr int32_t kRodTypes = 4;
constexpr int32_t kRodTextureSlots = 6;
constexpr int32_t kHeightMapKindCount = 10;  // by a mesh's top-mix index
constexpr int32_t kTopEdgeTextureCount = 10; // by a mesh's top-edge index
constexpr int32_t kFirstJointMaterial = 26;  // materials 26..34 are joint parts
constexpr int32_t kLastJointMaterial = 34;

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
// Height profiles a top strip mixes with; entry 0 is the plain one.
extern Texture* gHeightMapKinds[kHeightMapKindCount];
// Grass, mud, spikes... along a mesh's top; entry 0 null (no strip).
extern Texture* gTopEdgeTextures[kTopEdgeTextureCount];
// The empty stud: a material whose stud is this one gets no stud marks.
extern Texture* gWeldNothingTexture;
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
// Device pictures by device type and part (0 base, 1 top); the shapes are
// the masks that device outlines are traced from.
extern Texture* gDeviceShapes[kDeviceSlots][kDeviceParts];
extern Texture* gDevicePictures[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceDiffuse[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceNormalMaps[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceOutlines[kDeviceSlots][kDeviceParts];
extern Texture* gDeviceFramePictures[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameDiffuse[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameNormalMaps[kDeviceSlots][kDeviceParts][kDeviceFrames];
extern Texture* gDeviceFrameOutlines[kDeviceSlots][kDeviceParts][kDeviceFrames];
// The spaceship: its frames are the device frame rows of type 13 part 0,
// its shape picture gDevicePictures[13][0]; these three are its light, hit
// and shield pictures. The front end fills and frees all of them around the
// space level, the only level that uses them.
extern Texture* gSpaceshipLightTexture;
extern Texture* gSpaceshipHitTexture;
extern Texture* gSpaceshipShieldTexture;
// Their files ("Textures/" + name): the strips in loading order (shiny,
// normal map, outline, diffuse), then the shape, light, hit and shield.
constexpr int32_t kSpaceshipDevice = 13;
extern const char* const kSpaceshipStripFiles[4];
extern const char* const kSpaceshipPictureFiles[4];

// Frames of the animated devices; a frame's opaque bounds and full size are
// kept in gPictureFrameBounds and gPictureFrameFullSizes (Globals), row
// part + 2 x device type, 64 frames a row.

// Whether a device type and part, and a frame of its strip, read from a
// level file name entries of the device tables (40 types, 2 parts, 64
// frames); readers treat any other as no picture.
bool InDeviceTables(int32_t device, int32_t part);
bool InDeviceFrameTables(int32_t device, int32_t part, int32_t frame);

// The files the tables are filled from ("Textures/" + name). Null where the
// entry is not loaded from a file of its own.
extern const char* const kZeroHeightFile;
extern const char* const kWeldNothingFile;
extern const char* const kHeightMapKindFiles[kHeightMapKindCount]; // 0 the plain profile
extern const char* const kTopEdgeTextureFiles[kTopEdgeTextureCount];
extern const char* const kMaterialTextureFiles[kMaterialTypeCount];
extern const char* const kMaterialNormalMapFiles[kMaterialTypeCount];
// Per material: its own height map (null: a shared profile), edge, dark
// edge, weld and stud (null: the empty stud) files.
const char* MaterialHeightMapFile(int32_t material);
const char* MaterialEdgeFile(int32_t material);
const char* MaterialDarkEdgeFile(int32_t material);
const char* MaterialWeldFile(int32_t material);
const char* MaterialStudFile(int32_t material);
extern const char* const kRodTextureFiles[kRodTypes][kRodTextureSlots];
extern const char* const kJointPartTextureFiles[kJointPartTextureCount];

// The single pictures of one device part; null where the part has none
// (the rock's picture is one of its normal frames, chosen at load).
struct DevicePictureFiles
{
    int32_t mDevice;
    int32_t mPart;
    const char* mShape;
    const char* mPicture;
    const char* mDiffuse;
    const char* mNormal;
    const char* mOutline;
    bool mClearBorder; // false only for the toxic barrel, which is flipped only
};
// The animation strips of one device part, cut into square frames.
struct DeviceStripFiles
{
    int32_t mDevice;
    int32_t mPart;
    // In loading order; each goes to the picture, diffuse, normal or
    // outline frame table by its suffix. Null slots are unused.
    const char* mStrips[4];
};
constexpr int32_t kDevicePictureFileCount = 15;
constexpr int32_t kDeviceStripFileCount = 8;
extern const DevicePictureFiles kDevicePictureFiles[kDevicePictureFileCount];
extern const DeviceStripFiles kDeviceStripFiles[kDeviceStripFileCount];
// The device types in the order their textures load.
constexpr int32_t kDeviceLoadOrder[] = {8, 9, 0, 1, 2, 3, 4, 6, 7, 11, 5, 16};
// Device tints by device type (r, g, b, a); types without a tint keep zero.
struct DeviceTint
{
    int32_t mDevice;
    float mR, mG, mB, mA;
};
constexpr int32_t kDeviceTintEntries = 13;
extern const DeviceTint kDeviceTintValues[kDeviceTintEntries];
// The rock's picture is one of its first 16 normal frames, new each run.
constexpr int32_t kRockPictureFrames = 16;

// Every picture file of the device tables (strips and single pictures),
// each once.
std::vector<std::string> DeviceTextureFiles();
// True for the names of kDeviceStripFiles.
bool IsDeviceStripFile(const std::string& name);

// Every material, rod and joint file named above, each once, in the order
// the tables load them.
std::vector<std::string> MeshTextureFiles();
// Every file the tables load, devices included, each once, in the order
// LoadMeshTextureTables asks for them.
std::vector<std::string> MeshTextureFilesInLoadOrder();

// The colour channel of a material picture that holds its edge mask
// (gMaterialEdgeMasks): the byte offset in an r, g, b, a texel. Blue, the
// channel the eye notices least, so the stand-in pictures can carry
// protected areas without changing their look much.
constexpr int32_t kMaterialEdgeMaskChannel = 2;

// Fills the tables above from the resource cache; the drawing page's
// constructor is their only caller, so mesh drawing has its textures once the
// editor pages are registered. Nothing is done without a resource cache.
// The material edge masks are filled last, from the material pictures.
void LoadMeshTextureTables();

// Empties every table above, the material edge masks and the spaceship's
// pictures included. The pictures belong to the resource cache they were
// loaded from: when another cache takes its place, none of them may be
// drawn or read again until the tables are filled from the new one.
void ClearMeshTextureTables();
