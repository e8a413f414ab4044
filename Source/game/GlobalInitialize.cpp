#include "game/GlobalInitialize.h"

#include "players/Tournament.h"

#include "characters/CharacterDef.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/WaterGrib.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UserProgress.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"

#include <cstring>

namespace
{
bool gGlobalsInitialized = false;

// Whether each hero loads all its animations at start-up; the player code
// reads the same table.
const int32_t kHeroLoadsAllAnimations[4] = {1, 1, 1, 1};

void LoadCharacters()
{
    for (int32_t type = 0; type <= 3; ++type)
    {
        LoadCharacterDefinitions(type, kHeroLoadsAllAnimations[type]);
    }
    for (int32_t type = 6; type <= 12; ++type)
    {
        LoadCharacterDefinitions(type, 1);
    }
}
} // namespace

namespace Globals
{
bool IsGloballyInitialized()
{
    return gGlobalsInitialized;
}

void GlobalInitialize()
{
    // The game state runs its set-up again whenever it is entered without a
    // level; the tables, definitions, textures and buffer sets are made once.
    if (gGlobalsInitialized)
    {
        return;
    }

    Log(5, "GlobalInitialize(); - 1");
    Globals::FillWorkshopTags();

    gGravityScale = 1.0f;
    gGravity = 53.0f;
    gLoadedBackgroundWorld = -1;
    Globals::FillReciprocals();
    // The progress a new player starts from; the progress file, read last,
    // replaces it.
    gUserProgress.SetInitialValues();

    gPointScratchCount = 0;
    gCharacterCount = 0;
    gElapsedTime = 0.01f;

    Globals::SetTuningValues();
    std::memset(gOwnerIdMarks, 0, sizeof(gOwnerIdMarks));
    gFramePhase = 0;
    for (int32_t i = 0; i < 10; ++i)
    {
        gCharacters[i] = nullptr;
    }

    for (CharacterDef& def : gCharacterDefs)
    {
        def.mDefinitionLoaded = 0;
        def.mDefinitionDamaged = 0;
        def.mAllAnimationsLoaded = 0;
    }

    Log(5, "GlobalInitialize(); - 2 - about to load characters");
    LoadCharacters();
    Log(5, "GlobalInitialize(); - 3 - loaded characters");

    Globals::SetColors();
    InitMaterialTypes();

    Log(5, "GlobalInitialize(); - 4 - loading textures....");
    Globals::LoadSharedTextures();
    Log(5, "GlobalInitialize(); - 5 - loaded textures");

    // The liquid grid lives for the whole run, cleared at its full size.
    if (gWaterGrib == nullptr)
    {
        gWaterGrib = new WaterGrib();
    }
    gWaterGrib->ClearGrid(kWaterGribWidth, kWaterGribHeight);

    FreeAllLinePoints();
    InitRenderMeshPools();
    gLevelEndPage.ReadProgress();
    gTournament.Initialize();

    gGlobalsInitialized = true;
}
} // namespace Globals
