#pragma once

#include "core/base/FrameTime.h"
#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class GO_Character;
class Texture;
class WaterGrib;

// The tables' own filling; the program's start-up (Globals::GlobalInitialize)
// runs these steps among the game's own.
namespace Globals
{
// Fills the Workshop tag vocabulary (gBackgroundTags by background theme,
// gModeTags by game type, gPlayersTags by player count); the first step of
// GlobalInitialize.
void FillWorkshopTags();
// gReciprocals: 1 / i, with 0 for 0.
void FillReciprocals();
// The movement tuning values.
void SetTuningValues();
// The character, electric and colour-name tables.
void SetColors();
// The shared textures and the rope pictures.
void LoadSharedTextures();
} // namespace Globals

// Workshop tag names; entries past the vocabulary stay empty.
constexpr int32_t kBackgroundTagCount = 30;
constexpr int32_t kModeTagCount = 10;
constexpr int32_t kPlayersTagCount = 5;
extern std::string gBackgroundTags[kBackgroundTagCount];
extern std::string gModeTags[kModeTagCount];
extern std::string gPlayersTags[kPlayersTagCount];

// Completion grade tints and the text drop shadow; valid before the program entry.
extern const Vector4 COLOR_GOLD;
extern const Vector4 COLOR_SILVER;
extern const Vector4 COLOR_BRONZE;
extern const Vector4 gTextShadowDefault;
extern Vector4 gTextShadowOffset;

// Colour tables.
constexpr int32_t kCharacterColorCount = 20;
constexpr int32_t kElectricColorCount = 10;
constexpr int32_t kElectricColorNameLength = 10; // a name holds at most 9 characters
constexpr int32_t kEffectColorCount = 7;
extern Vector4 gCharacterColors[kCharacterColorCount];
extern Vector4 gElectricColors[kElectricColorCount];
extern char16_t gElectricColorNames[kElectricColorCount][kElectricColorNameLength];
extern Vector4 gEffectColors[kEffectColorCount];

// Entry 0 is 0, entry k is 1/k.
constexpr int32_t kReciprocalCount = 1000;
extern float gReciprocals[kReciprocalCount];

// Compiled-in tuning values.
extern float gGravity;
extern float gGravityScale;
extern float gWorldCFMExponent;
extern float gWorldERP;
extern float gPistonDamping;
extern float gPistonCoupling;
extern float gOverlayTuning1;
extern float gOverlayTuning2;
extern float gOverlayTuning3;
extern float gOverlayTint[3];
// The liquid grid's CPU step: the speed a parcel loses entering a lighter
// (or equal) and a denser liquid, the acid's dissolve rate (also on the
// developer property list), the weight of speed in the densities compared,
// the push of a parcel kept out of a denser liquid and the step of one
// lifted by it.
extern float gLiquidLightEntry;
extern float gLiquidHeavyEntry;
extern float gLiquidDissolveRate;
extern float gLiquidDensitySpeed;
extern float gLiquidFallStep;
extern float gLiquidLiftStep;
// The liquid passes' pixel constant 204.
extern float gLiquidTuning7;
extern Vector4 gCharacterShaderParams;
extern float gCarrotBlastCount; // used as a whole number
extern float gCarrotBlastSpeed;
extern float gCarrotBlastSpread;
extern float gPointEffectTuning1;
extern float gPointEffectTuning2;
extern float gPointEffectTuning3;
// The heat a molten outline point starts with during a level's first second
// (later it starts at 0.01).
extern float gMoltenStartHeat;
extern float gSunX;
extern float gSunY;
extern float gSunAxisY;
extern float gSunTst;
extern float gAnimIndex;
extern float gAnimLoop;
extern float gAnimSpeed;
extern float gBlur;
extern float gLineDist;
extern float gCircDist;
extern float gLineSpeed;
extern float gCircSpeed;
extern float gNear;
extern float gFar;
extern float gFade;
extern float gAngleAdd;
extern float gSpeedAdd;
extern float gBaseSpeedAdd;

// Shared textures, loaded through the resource cache.
extern Texture* gTexOldApple;
extern Texture* gTexTimerSpeed;
extern Texture* gTexTimerShield;
extern Texture* gTexTimerSpecial;
extern Texture* gTexArrowUpPortal;
extern Texture* gTexParticles;
extern Texture* gTexParticlesSpecial;
extern Texture* gTexParticlesRefract;
extern Texture* gTexInvincibleColor;
extern Texture* gTexRageColor;
extern Texture* gTexFireColor;
extern Texture* gTexShadowTop;
extern Texture* gTexShadowBottom;
// Plain white, under the level fades.
extern Texture* gWhiteTexture;
// Plain black; the front end loads it with white in both of its passes.
extern Texture* gBlackTexture;

// How a shared texture is loaded: from "UI/", from "Textures/", or as a
// lockable copy (also under "Textures/", which is where the FX images live).
enum SharedTextureKind : int32_t
{
    kSharedTextureUI = 0,
    kSharedTextureTextures = 1,
    kSharedTextureLockable = 2,
};
struct SharedTextureFile
{
    Texture** target;
    const char* name;
    SharedTextureKind kind;
};
constexpr int32_t kSharedTextureCount = 14;
extern const SharedTextureFile gSharedTextureFiles[kSharedTextureCount];

// Rope textures indexed by RopeType (0 Rope, 1 Vine, 2 Rubber, 3 Chain,
// 4 plant, 5 Bamboo); every other entry is null.
constexpr int32_t kRopeTextureCount = 73;
constexpr int32_t kRopeTypeCount = 6;
extern Texture* gRopeTextures[kRopeTextureCount];
extern Texture* gRopeNormalTextures[kRopeTextureCount];
extern Texture* gRopeStartTextures[kRopeTextureCount];
extern Texture* gRopeEndTextures[kRopeTextureCount];
extern Texture* gRopeStartNormalTextures[kRopeTextureCount];
extern Texture* gRopeEndNormalTextures[kRopeTextureCount];
// The files of the six rope tables (in the order above) per RopeType, all
// under "Textures/"; null where a rope type has no such texture.
extern const char* const gRopeTextureNames[kRopeTypeCount][kRopeTypeCount];

// Scratch arrays and counters shared between subsystems.
constexpr int32_t kTriangleVertexCount = 5000;
constexpr int32_t kPointScratchCount = 100;
constexpr int32_t kPictureFrameBoundsCount = 5120;
constexpr int32_t kDeviceTintCount = 40;
constexpr int32_t kOwnerIdMarkCount = 5000;
extern Vector4 gTriangleVertices[kTriangleVertexCount];
// Entries of gTriangleVertices in use (three per triangle) and a flag per entry;
// the game update empties the list every frame.
extern int32_t gTriangleVertexCount;
extern int32_t gTriangleVertexFlags[kTriangleVertexCount];
extern Vector4 gPointScratch[kPointScratchCount];
extern int32_t gPointScratchCount;
extern Vector4 gAmbientBoost;
extern Vector4 gLightColorBoost;
extern Vector4 gWaterDrift;
// Per picture row (part + 2 x device type) and frame, 64 frames a row: the
// frame's opaque bounds (left, top, right, bottom, pixels) and its full
// width and height in pixels, both written where the strips are cut.
extern Vector4 gPictureFrameBounds[kPictureFrameBoundsCount];
extern float gPictureFrameFullSizes[kPictureFrameBoundsCount][2];
extern Vector4 gDeviceTints[kDeviceTintCount];
extern int32_t gOwnerIdMarks[kOwnerIdMarkCount];

// Every character of the level; slots 0..3 are the players' characters.
constexpr int32_t kMaxCharacters = 30;
extern GO_Character* gCharacters[kMaxCharacters];
// One more than the highest occupied slot: the bound of every character loop.
extern int32_t gCharacterCount;
// Sets gCharacterCount from the slots of gCharacters that hold a character.
void RecountCharacters();

extern int32_t gFramePhase;
extern float gHudBlinkTime;
// The world index of the one world of the game whose theme textures are
// loaded; -1 when none is.
extern int32_t gLoadedBackgroundWorld;
extern WaterGrib* gWaterGrib;

