#pragma once

// Feeds one input to the level loaders as a downloaded level's container:
// the container reader, then, when it accepts the file, the level XML
// reader on the embedded text. Shared by the fuzz target and the test that
// replays its corpus.

#include "core/files/FileSystem.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "meshes/Portal.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include "support/TestEnv.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// What one input left: whether the level text loaded, and the level's size then.
struct LevelFilesOutcome
{
    bool mLoaded = false;
    float mLevX = 0.0f;
    float mLevY = 0.0f;
};

inline LevelFilesOutcome RunLevelFilesInput(const uint8_t* data, size_t size)
{
    LevelFilesOutcome outcome;
    static TempFolder* folder = nullptr;
    if (folder == nullptr)
    {
        folder = new TempFolder();
        std::filesystem::create_directories(*folder / "Assets/Levels");
        std::filesystem::create_directories(*folder / "User/UserLevels");
        FileSystem::Instance()->SetPaths(*folder / "Assets/", *folder / "User/");
        if (gStateManager == nullptr)
        {
            gStateManager = new StateManager();
        }
        gUI = new UI();
        // The manager starts from an empty behaviours file: every record at its default.
        std::filesystem::create_directories(*folder / "Assets/FX");
        WriteFileReplacing(*folder / "Assets/FX/particle_behaviors.xml", "<emitters/>", 11);
        gParticleManager = new ParticleManager();
        gWaterGrib = new WaterGrib();
    }
    const std::string container = *folder / "User/UserLevels/userlevel0.txt.le";
    if (!WriteFileReplacing(container, data, size))
    {
        return outcome;
    }
    gStateGame->mPhysics->Initialize();
    gLevel = new Level();
    gLevel->mExitPortal = new Portal();
    if (LoadLineObjectsOneFile("userlevel0.xml", -1))
    {
        try
        {
            gLevel->Load("userlevel0.xml", -1);
            gLevel->LoadLighting("userlevel0.xml", -1);
            outcome = {true, gLevel->mLevX, gLevel->mLevY};
        }
        catch (const char*)
        {
            // A malformed level text is refused; that is all it may do.
        }
    }
    for (GO_Character*& character : gCharacters)
    {
        delete character;
        character = nullptr;
    }
    delete gLevel;
    gLevel = nullptr;
    ClearLineObjects();
    gStateGame->mPhysics->Shutdown();
    return outcome;
}
