/*
 * Holds the game-wide tables, tuning numbers, shared texture pointers and character slots,
 * together with the start-up steps that fill them. The objects exist from program start, but most
 * hold zeros, nulls or defaults until their filling step has run, so code that reads a table
 * depends on that step having come first. The filling steps write separate globals and do not read
 * each other's results. LoadSharedTextures differs from the others in that it works through
 * gResourceManager, which must be set before the call. RecountCharacters is no start-up step: it
 * derives the loop bound from the slots whenever they have changed.
 */
#include "core/tables/Globals.h"

#include "core/files/Log.h"
#include "core/tables/MaterialTypes.h"
#include "render/ResourceManager.h"

#include <cstring>

namespace Globals
{
float gElapsedTime = 0.0f;
} // namespace Globals

std::string gBackgroundTags[kBackgroundTagCount];
std::string gModeTags[kModeTagCount];
std::string gPlayersTags[kPlayersTagCount];

// Defined before gTextShadowOffset so that the copy sees the value.
const Vector4 COLOR_GOLD = {2.0f, 1.5f, 0.5f, 1.0f};
const Vector4 COLOR_SILVER = {1.5f, 1.5f, 1.5f, 1.0f};
const Vector4 COLOR_BRONZE = {1.2f, 0.5f, 0.2f, 1.0f};
const Vector4 gTextShadowDefault = {-2.5f, 2.5f, 0.4f, 1.0f};
Vector4 gTextShadowOffset = gTextShadowDefault;

Vector4 gCharacterColors[kCharacterColorCount];
Vector4 gElectricColors[kElectricColorCount];
char16_t gElectricColorNames[kElectricColorCount][kElectricColorNameLength];
Vector4 gEffectColors[kEffectColorCount];
float gReciprocals[kReciprocalCount];
// Already has its working value before start-up; SetTuningValues writes the same 10 again, so a
// change to the number must be made in both places.
float gMoltenStartHeat = 10.0f;

// SetTuningValues does not write gGravity or gGravityScale, so running it leaves whatever gravity
// is in force untouched.
float gGravity = 0.0f;
float gGravityScale = 0.0f;
float gWorldCFMExponent = 0.0f;
float gWorldERP = 0.0f;
float gPistonDamping = 0.0f;
float gPistonCoupling = 0.0f;
float gOverlayTuning1 = 0.0f;
float gOverlayTuning2 = 0.0f;
float gOverlayTuning3 = 0.0f;
float gOverlayTint[3] = {};
float gLiquidLightEntry = 0.0f;
float gLiquidHeavyEntry = 0.0f;
float gLiquidDissolveRate = 0.0f;
float gLiquidDensitySpeed = 0.0f;
float gLiquidFallStep = 0.0f;
float gLiquidLiftStep = 0.0f;
float gLiquidTuning7 = 0.0f;
Vector4 gCharacterShaderParams;
float gCarrotBlastCount = 0.0f;
float gCarrotBlastSpeed = 0.0f;
float gCarrotBlastSpread = 0.0f;
float gPointEffectTuning1 = 0.0f;
float gPointEffectTuning2 = 0.0f;
float gPointEffectTuning3 = 0.0f;
float gSunX = 0.0f;
float gSunY = 0.0f;
float gSunAxisY = 0.0f;
float gSunTst = 0.0f;
float gAnimIndex = 0.0f;
float gAnimLoop = 0.0f;
float gAnimSpeed = 0.0f;
float gBlur = 0.0f;
float gLineDist = 0.0f;
float gCircDist = 0.0f;
float gLineSpeed = 0.0f;
float gCircSpeed = 0.0f;
float gNear = 0.0f;
float gFar = 0.0f;
float gFade = 0.0f;
float gAngleAdd = 0.0f;
float gSpeedAdd = 0.0f;
float gBaseSpeedAdd = 0.0f;

Texture* gTexOldApple = nullptr;
Texture* gTexTimerSpeed = nullptr;
Texture* gTexTimerShield = nullptr;
Texture* gTexTimerSpecial = nullptr;
Texture* gTexArrowUpPortal = nullptr;
Texture* gTexParticles = nullptr;
Texture* gTexParticlesSpecial = nullptr;
Texture* gTexParticlesRefract = nullptr;
Texture* gTexInvincibleColor = nullptr;
Texture* gTexRageColor = nullptr;
Texture* gTexFireColor = nullptr;
Texture* gTexShadowTop = nullptr;
Texture* gTexShadowBottom = nullptr;
Texture* gWhiteTexture = nullptr;
Texture* gBlackTexture = nullptr;

// Each row pairs the address of a global pointer with its file, so adding a shared texture takes a
// row here and a higher kSharedTextureCount. The two must agree: with fewer rows than the count,
// the spare entries would have a null target, which LoadSharedTextures writes through.
// gBlackTexture has no row, so that step leaves it alone.
const SharedTextureFile gSharedTextureFiles[kSharedTextureCount] = {
    {&gTexOldApple, "ui_old_apple.png", kSharedTextureUI},
    {&gTexTimerSpeed, "hud_timer_speed.png", kSharedTextureTextures},
    {&gTexTimerShield, "hud_timer_shield.png", kSharedTextureTextures},
    {&gTexTimerSpecial, "hud_timer_special.png", kSharedTextureTextures},
    {&gTexArrowUpPortal, "arrow_up_portal.png", kSharedTextureTextures},
    {&gTexParticles, "FX/particles.png", kSharedTextureLockable},
    {&gTexParticlesSpecial, "FX/particles_special.png", kSharedTextureLockable},
    {&gTexParticlesRefract, "FX/particles_refract.png", kSharedTextureLockable},
    {&gTexInvincibleColor, "invincible_color01.png", kSharedTextureTextures},
    {&gTexRageColor, "rage_color01.png", kSharedTextureTextures},
    {&gTexFireColor, "fire_color01.png", kSharedTextureTextures},
    {&gTexShadowTop, "shadow_top.png", kSharedTextureTextures},
    {&gTexShadowBottom, "shadow_bottom.png", kSharedTextureTextures},
    {&gWhiteTexture, "white.png", kSharedTextureUI},
};

// A file named twice is loaded twice and shares one cache entry.
const char* const gRopeTextureNames[kRopeTypeCount][kRopeTypeCount] = {
    {"rope.png", "rope_vine.png", "rope_rubber.png", "rope_chain.png", "rope_plant.png", "rope_bamboo.png"},
    {"rope_normal.png", "rope_vine_nm.png", "rope_rubber_nm.png", "rope_chain_nm.png", "rope_plant_nm.png",
     "rope_bamboo_nm.png"},
    {"rope_rope_start.png", "rope_vine_start.png", "rope_rubber_start.png", "rope_chain_start.png", nullptr,
     "rope_bamboo_start.png"},
    {"rope_rope_end.png", "rope_vine_end.png", "rope_rubber_end.png", "rope_chain_end.png", nullptr,
     "rope_bamboo_end.png"},
    {"rope_rope_start_nm.png", "rope_vine_nm.png", "rope_rubber_nm.png", "rope_chain_start_nm.png", nullptr,
     "rope_bamboo_start_nm.png"},
    {"rope_normal.png", "rope_vine_nm.png", "rope_rubber_end_nm.png", "rope_chain_end_nm.png", nullptr,
     "rope_bamboo_end_nm.png"},
};

// The six tables share one index, the rope type, and only the first six of the 73 entries can
// receive a texture. Code that indexes them must be ready for null, both past entry 5 and for the
// plant type in the four start and end tables.
Texture* gRopeTextures[kRopeTextureCount] = {};
Texture* gRopeNormalTextures[kRopeTextureCount] = {};
Texture* gRopeStartTextures[kRopeTextureCount] = {};
Texture* gRopeEndTextures[kRopeTextureCount] = {};
Texture* gRopeStartNormalTextures[kRopeTextureCount] = {};
Texture* gRopeEndNormalTextures[kRopeTextureCount] = {};

Vector4 gTriangleVertices[kTriangleVertexCount];
int32_t gTriangleVertexCount = 0;
int32_t gTriangleVertexFlags[kTriangleVertexCount] = {};
Vector4 gPointScratch[kPointScratchCount];
int32_t gPointScratchCount = 0;
Vector4 gAmbientBoost;
Vector4 gLightColorBoost;
Vector4 gWaterDrift;
Vector4 gPictureFrameBounds[kPictureFrameBoundsCount];
float gPictureFrameFullSizes[kPictureFrameBoundsCount][2];
Vector4 gDeviceTints[kDeviceTintCount];
int32_t gOwnerIdMarks[kOwnerIdMarkCount] = {};

// Slots may have gaps, so a loop up to gCharacterCount still has to test each pointer for null.
GO_Character* gCharacters[kMaxCharacters] = {};
int32_t gCharacterCount = 0;
int32_t gFramePhase = 0;
float gHudBlinkTime = 0.0f;
int32_t gLoadedBackgroundWorld = 0;
WaterGrib* gWaterGrib = nullptr;

// Scans all the slots instead of adjusting the old count, so the result is right whatever was
// added or removed since the last call. It has to run after a slot is filled or cleared, because
// writing a slot does not change the count.
void RecountCharacters()
{
    gCharacterCount = 0;
    for (int32_t i = 0; i < kMaxCharacters; ++i)
    {
        if (gCharacters[i] != nullptr)
        {
            // Overwritten at each occupied slot, so the last one wins: with only slots 0 and 5 in
            // use the result is 6, not 2. With no characters it stays 0.
            gCharacterCount = i + 1;
        }
    }
}

void Globals::FillWorkshopTags()
{
    const char* backgrounds[] = {
        "background_sunnyhills", "background_jungle",     "background_volcano", "background_industrial",
        "background_space",      "background_beach",      "background_mountains", "background_lab",
        "background_woods",      "background_jail",       "background_brain",   "background_underground",
    };
    for (int32_t i = 0; i < kBackgroundTagCount; ++i)
    {
        // The vocabulary has 12 names for 30 entries; the test keeps indices 12 to 29 from reading
        // past the local array. A new name needs the literal 12 raised as well, or it is never
        // copied.
        gBackgroundTags[i] = i < 12 ? backgrounds[i] : "";
    }
    const char* modes[] = {"mode_rorizu", "mode_swapzy", "mode_countdown", "mode_timerun",
                           "mode_choosy", "mode_coop",   "mode_versus"};
    for (int32_t i = 0; i < kModeTagCount; ++i)
    {
        // Same guard for 7 names in 10 entries.
        gModeTags[i] = i < 7 ? modes[i] : "";
    }
    const char* players[] = {"players_none", "players_one", "players_two", "players_three", "players_four"};
    for (int32_t i = 0; i < kPlayersTagCount; ++i)
    {
        // No guard here, since the five names match kPlayersTagCount exactly. Raising that
        // constant without adding names would read past the array.
        gPlayersTags[i] = players[i];
    }
}

// Lets code multiply by a table entry in place of dividing by a small whole number: entry 4 is
// 0.25 and the last, entry 999, is about 0.001. The index must stay within 0 to 999.
void Globals::FillReciprocals()
{
    // Set apart because the loop's formula would divide by zero here; scaling by this entry gives
    // 0 instead of infinity.
    gReciprocals[0] = 0.0f;
    for (int32_t k = 1; k < kReciprocalCount; ++k)
    {
        gReciprocals[k] = 1.0f / static_cast<float>(k);
    }
}

// Plain assignments with no dependence on order. A repeated call puts back the compiled-in numbers
// and discards changes made to these globals in the meantime.
void Globals::SetTuningValues()
{
    gWorldCFMExponent = 8.0f;
    gWorldERP = 0.5f;
    gPistonDamping = 2.5f;
    gPistonCoupling = 8.0f;
    gOverlayTuning1 = 109.0f;
    gOverlayTuning2 = 0.3f;
    gOverlayTuning3 = -1.5f;
    gOverlayTint[0] = 1.3f;
    gOverlayTint[1] = 1.3f;
    gOverlayTint[2] = 1.0f;
    gLiquidLightEntry = 0.1f;
    gLiquidHeavyEntry = 0.1f;
    gLiquidDissolveRate = 0.03f;
    gLiquidDensitySpeed = 2.5f;
    gLiquidFallStep = 0.03f;
    gLiquidLiftStep = 0.01f;
    gLiquidTuning7 = 187.0f;
    gCharacterShaderParams = {5.0f, 0.5f, 3.0f, 0.35f};
    gCarrotBlastCount = 10.0f;
    gCarrotBlastSpeed = 0.5f;
    gCarrotBlastSpread = 0.6f;
    gPointEffectTuning1 = 0.01f;
    gPointEffectTuning2 = 10.0f;
    gPointEffectTuning3 = 60.0f;
    gMoltenStartHeat = 10.0f;
    gSunX = 1160.0f;
    gSunY = 306.0f;
    gSunAxisY = 170.0f;
    gSunTst = 0.75f;
    gAnimIndex = 1.0f;
    gAnimLoop = -1.0f;
    gAnimSpeed = 1.0f;
    gBlur = 0.1f;
    gLineDist = 0.9f;
    gCircDist = 0.1f;
    gLineSpeed = 0.1f;
    gCircSpeed = 0.9f;
    gNear = 10.0f;
    gFar = 15.0f;
    gFade = 50.0f;
    gAngleAdd = 1.0f;
    gSpeedAdd = 0.02f;
    gBaseSpeedAdd = 0.7f;
}

// Fills the character, effect and electric colours from local arrays, then the electric names.
// Several components exceed 1, such as the 1.2 red of pink, so the values must not be assumed to
// lie within 0 to 1.
void Globals::SetColors()
{
    const Vector4 characterColors[14] = {
        {0.4f, 0.3f, 0.2f, 1.0f}, {0.6f, 0.6f, 0.2f, 1.0f}, {1.0f, 0.4f, 0.2f, 1.0f}, {1.1f, 0.75f, 0.2f, 1.0f},
        {1.0f, 0.9f, 0.2f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f}, {0.6f, 0.4f, 0.2f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f},
        {0.6f, 0.4f, 0.2f, 1.0f}, {0.9f, 0.3f, 0.2f, 1.0f}, {0.9f, 0.4f, 0.2f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f},
        {1.0f, 0.8f, 0.8f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f},
    };
    for (int32_t i = 0; i < kCharacterColorCount; ++i)
    {
        // Only 14 of the 20 entries have a colour of their own; the rest get a default-constructed
        // Vector4. Adding a colour means raising both the array size and this 14.
        gCharacterColors[i] = i < 14 ? characterColors[i] : Vector4{};
    }

    const Vector4 effectColors[kEffectColorCount] = {
        {1.0f, 0.4f, 0.2f, 1.0f}, {0.4f, 0.7f, 1.0f, 0.5f}, {1.0f, 0.7f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.7f, 1.0f},
        {0.2f, 0.9f, 1.0f, 1.0f}, {1.0f, 0.9f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (int32_t i = 0; i < kEffectColorCount; ++i)
    {
        gEffectColors[i] = effectColors[i];
    }

    const Vector4 electricColors[kElectricColorCount] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.1f, 1.0f}, {1.0f, 0.2f, 0.2f, 1.0f},
        {0.3f, 1.0f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f, 1.0f}, {1.1f, 0.8f, 0.55f, 1.0f}, {1.0f, 0.3f, 1.0f, 1.0f},
        {1.2f, 0.7f, 0.7f, 1.0f}, {0.7f, 0.4f, 0.1f, 1.0f},
    };
    // Names and colours are matched by position, so both lists must be reordered together.
    const char* electricNames[kElectricColorCount] = {"white", "aqua",   "yellow", "red",  "green",
                                                      "blue",  "orange", "purple", "pink", "brown"};
    for (int32_t i = 0; i < kElectricColorCount; ++i)
    {
        gElectricColors[i] = electricColors[i];
        // Clears the whole row, 20 bytes for 10 two-byte characters. The copy below writes no
        // terminator, so the zeros left here end the string: "yellow" fills 0 to 5 and entry 6
        // closes it.
        std::memset(gElectricColorNames[i], 0, sizeof(gElectricColorNames[i]));
        // Stops after 9 characters at most, which keeps the last entry zero; a longer name would
        // be cut, not overrun the row.
        for (int32_t c = 0; c < kElectricColorNameLength - 1 && electricNames[i][c] != '\0'; ++c)
        {
            // Going through unsigned char keeps a byte above 127 from being sign-extended when it
            // is widened to 16 bits.
            gElectricColorNames[i][c] = static_cast<unsigned char>(electricNames[i][c]);
        }
    }
}

namespace
{
// Picks the loader call by the row's kind and hands back its result unchecked; the caller stores
// it as it comes.
Texture* LoadShared(const SharedTextureFile& file)
{
    switch (file.kind)
    {
    case kSharedTextureUI:
        return gResourceManager->LoadTexture(file.name, false, 1);
    case kSharedTextureLockable:
        // The particle and water code paint into these, so they need a copy
        // with pixels on the CPU side.
        return gResourceManager->LoadTextureCopy(file.name, false, false, 0);
    // Shares its branch with default, so an unknown kind is loaded as an ordinary texture.
    case kSharedTextureTextures:
    default:
        return gResourceManager->LoadTexture(file.name, false, 0);
    }
}

// Taking both arrays by reference fixes their sizes at compile time, so a table or a name row of
// another length does not compile.
void LoadRopeTable(Texture* (&table)[kRopeTextureCount], const char* const (&names)[kRopeTypeCount])
{
    // Clears all 73 entries first, because the loop below touches only types that have a file
    // name. Without this a repeated call would keep an old pointer where the name is null.
    for (Texture*& entry : table)
    {
        entry = nullptr;
    }
    for (int32_t type = 0; type < kRopeTypeCount; ++type)
    {
        if (names[type] != nullptr)
        {
            table[type] = gResourceManager->LoadTexture(names[type], false, 0);
        }
    }
}

} // namespace

// Runs the file list first, then the six rope tables. Results are stored without a check, so a
// pointer here is whatever the resource manager returned.
void Globals::LoadSharedTextures()
{
    for (const SharedTextureFile& file : gSharedTextureFiles)
    {
        *file.target = LoadShared(file);
    }
    // Row numbers tie each table to its line in gRopeTextureNames: plain, normal, start, end,
    // start normal, end normal. Reordering the names means changing these indices too.
    LoadRopeTable(gRopeTextures, gRopeTextureNames[0]);
    LoadRopeTable(gRopeNormalTextures, gRopeTextureNames[1]);
    LoadRopeTable(gRopeStartTextures, gRopeTextureNames[2]);
    LoadRopeTable(gRopeEndTextures, gRopeTextureNames[3]);
    LoadRopeTable(gRopeStartNormalTextures, gRopeTextureNames[4]);
    LoadRopeTable(gRopeEndNormalTextures, gRopeTextureNames[5]);
}
