#include "game/StateGame.h"

#include "ai/Navigation.h"
#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "game/GameJobs.h"
#include "game/GlobalInitialize.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "editor/Editor.h"
#include "players/Tournament.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <cstring>

StateGame::StateGame() : State(kStateGame)
{
    // The world itself is made when a level loads (Physics::Initialize).
    mPhysics = new Physics();
}

void StateGame::Load()
{
    // Entering the game state without a level runs this again; the water
    // process (which holds the loose-piece mesh) lives for the whole run.
    if (gWaterProcess == nullptr)
    {
        gWaterProcess = new WaterProcess();
    }
    else if (!mWaterLookDrawn)
    {
        // A later start in the same run finds the process made; its look
        // is drawn again here, where the first start drew it, so that
        // every start draws the same random sequence.
        gWaterProcess->LoadLook();
    }
    mWaterLookDrawn = true;
    Log(5, "gWaterProcess - done");

    gWaterProcess->ClearGrids();

    Globals::GlobalInitialize();
    Log(5, "Globals::GlobalInitialize(); - done");

    gLevel = nullptr;

    for (int i = 0; i < kPlayerCount; ++i)
    {
        if (gPlayers[i] == nullptr)
        {
            gPlayers[i] = new Player();
            gPlayers[i]->SetController(i);
        }
    }
}

void StateGame::Enter()
{
    if (mLevel != nullptr)
    {
        return;
    }
    Log(5, "StateGame::Enter()");
    Load();
}

namespace
{
constexpr int32_t kStartPointSlots = 30;

void DebugText(const char* text)
{
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, text);
    }
}

// Puts a new character into the slot; whatever the slot held is deleted.
// Without a body the character takes no part in the play (it is not
// simulated, drawn or given bars) until a player takes it.
GO_Character* MakeCharacter(int32_t slot, int32_t type, Vector4 position, bool withBody = true)
{
    if (gCharacters[slot] != nullptr)
    {
        gCharacters[slot]->FreeTrailTextures();
        if (gEditorState != nullptr)
        {
            gEditorState->ForgetObject(gCharacters[slot]);
        }
        delete gCharacters[slot];
        gCharacters[slot] = nullptr;
    }
    auto* character = new GO_Character(type, slot, withBody);
    character->PlaceAt(position, 0.0f);
    if (type >= kFirstEnemyType)
    {
        character->mIsAI = 1;
    }
    else
    {
        character->CreateTrailTextures(0);
    }
    gCharacters[slot] = character;
    return character;
}

// The character of a start point, when its type is a character and its
// position lies inside the level area. Definitions load on demand.
GO_Character* MakeStartCharacter(Level* level, int32_t slot, bool withBody = true)
{
    const int32_t type = level->mStartTypes[slot];
    if (type >= kCharacterTypeCount)
    {
        LogString(1, "Start point " + std::to_string(slot) + " names no character type: " + std::to_string(type));
        return nullptr;
    }
    if (gCharacterDefs[type].mDefinitionLoaded == 0 && LoadCharacterDefinitions(type, 0) < 0)
    {
        // A type whose definition is damaged takes no part (its file is named in the log once).
        return nullptr;
    }
    const Vector4 position = level->mStartPoints[slot];
    if (!(position.x > 0.0f && position.x < 256.0f && position.y > 0.0f && position.y < 128.0f))
    {
        return nullptr;
    }
    return MakeCharacter(slot, type, position, withBody);
}

void BindPlayer(int32_t playerIndex, GO_Character* character, Vector4 start)
{
    Player* player = gPlayers[playerIndex];
    if (player == nullptr || character == nullptr)
    {
        return;
    }
    player->mCharacter = character;
    character->TakeIntoPlay();
    character->PlaceAt(start, 0.0f);
    character->mPlayerIndex = playerIndex;
    character->mSurfacePoints[0] = nullptr;
    character->mSurfacePoints[1] = nullptr;
}

// One player plays the level's first hero. The other hero starts only say
// which heroes the player may change into (the change turns the played hero
// into another where it stands) and stay in the level's file: their heroes
// are kept without a body, so that nothing hangs at their starts in the air.
void PlaceCharactersSingle(Level* level)
{
    int32_t heroes = 0;
    for (int32_t i = 0; i < kStartPointSlots; ++i)
    {
        const int32_t type = level->mStartTypes[i];
        if (type < 0 || type == 4 || type == 5)
        {
            continue;
        }
        const bool played = type >= kFirstEnemyType || heroes == 0;
        GO_Character* character = MakeStartCharacter(level, i, played);
        if (character != nullptr && character->mIsAI == 0)
        {
            ++heroes;
        }
    }
    if (heroes == 0)
    {
        MakeCharacter(0, 0, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    }
    // Player 0 steers the first hero, never an enemy.
    for (int32_t i = 0; i < kStartPointSlots; ++i)
    {
        if (gCharacters[i] != nullptr && gCharacters[i]->mIsAI == 0)
        {
            BindPlayer(0, gCharacters[i], level->mStartPoints[i]);
            break;
        }
    }
}

// The type of player 0's hero; -1 without one.
int32_t FirstPlayersHeroType()
{
    const Player* first = gPlayers[0];
    return first != nullptr && first->mCharacter != nullptr ? first->mCharacter->mType : -1;
}

void PlaceCharactersShared(Level* level)
{
    int32_t heroes = 0;
    int32_t heroSlot = -1;
    for (int32_t i = 0; i < kStartPointSlots; ++i)
    {
        if (level->mStartTypes[i] < 0)
        {
            continue;
        }
        GO_Character* character = MakeStartCharacter(level, i);
        if (character != nullptr && character->mIsAI == 0)
        {
            ++heroes;
            heroSlot = i;
        }
    }
    const Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    if (heroes == 0)
    {
        MakeCharacter(0, 0, origin);
        MakeCharacter(1, 1, origin);
    }
    else if (heroes == 1)
    {
        // The second hero never replaces the first.
        const int32_t slot = heroSlot == 1 ? 0 : 1;
        MakeCharacter(slot, heroSlot == 0 ? 1 : 0, origin);
    }

    int32_t bound = 0;
    for (int32_t slot = 0; slot < kPlayerCount && bound < kPlayerCount; ++slot)
    {
        GO_Character* character = gCharacters[slot];
        if (character == nullptr || character->mIsAI != 0 || gPlayers[bound] == nullptr)
        {
            continue;
        }
        BindPlayer(bound, character, level->mStartPoints[slot]);
        gPlayers[bound]->mActive = 1;
        gPlayers[bound]->mViewIndex = level->mPlayMode == 2 ? bound : 0;
        gPlayers[bound]->mInputIndex = level->mPlayMode >= 2 ? bound : 0;
        ++bound;
    }
    if (bound == 0)
    {
        // Heroes only beyond the first four slots: player 0 still gets one.
        for (int32_t slot = kPlayerCount; slot < kStartPointSlots; ++slot)
        {
            GO_Character* character = gCharacters[slot];
            if (character != nullptr && character->mIsAI == 0 && gPlayers[0] != nullptr)
            {
                BindPlayer(0, character, level->mStartPoints[slot]);
                gPlayers[0]->mActive = 1;
                gPlayers[0]->mViewIndex = 0;
                bound = 1;
                break;
            }
        }
    }
    level->mNumBoundPlayers = bound;

    // Swap mode starts on the level's start character when one of the bound
    // heroes has it. Each swap rewrites the start character, so the wanted
    // type is kept aside; the bound players' count of swaps turns them all
    // once round, back to the first when none has it.
    if (level->mPlayMode == 1)
    {
        const int32_t wanted = level->mStartCharacter;
        for (int32_t swaps = 0; swaps < bound && FirstPlayersHeroType() != wanted; ++swaps)
        {
            SwapPlayerCharacters(0.0f);
        }
    }
    for (int32_t& available : level->mAvailableCharacters)
    {
        available = 0;
    }
}
// The current world fades in again, and the particles' spawning and the
// emitters' culling phase start over as at the first level after boot.
void ResetWorldFadeAndEmitters()
{
    if (gCurrentWorld != nullptr)
    {
        gCurrentWorld->mMenuSpeed = 1.0f;
    }
    // The old level's destruction already cleared the slots.
    if (gParticleManager != nullptr)
    {
        gParticleManager->ResetSpawnState();
    }
    gFramePhase = 0;
}

// The water process's drift and grids, the line-point grid, the loose-piece
// mesh and the liquids' properties, ready for a new level.
void ResetLiquids()
{
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->mDrift = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        gWaterProcess->mDriftCounter = 0;
        gWaterProcess->mDriftSpeeds[0] = 0.03f;
        gWaterProcess->mDriftSpeeds[1] = -0.15f;
        gWaterProcess->ClearGrids();
        gWaterProcess->ResetForLevel();
    }

    if (gParticleMesh == nullptr)
    {
        gParticleMesh = new GO_Mesh();
        gParticleMesh->mMeshType = kMeshLoosePieces;
        // Every emitter and loose piece holds a pool point: with room for the
        // whole pool the list never grows during a frame.
        gParticleMesh->mlinepoints.reserve(kLinePointPoolSize);
    }
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->mPieceMesh = gParticleMesh;
    }

    if (gWaterGrib == nullptr)
    {
        gWaterGrib = new WaterGrib();
    }
    try
    {
        gWaterGrib->LoadFluidData();
    }
    catch (const char* error)
    {
        // The reader has left the built-in properties: the liquids still
        // weigh and spread, and the level goes on.
        LogString(1, std::string(error) + ": " + kFluidDataFile + "; every liquid keeps its built-in properties");
    }
    gWaterGrib->Reset(1);
    gWaterGrib->ResetFrameState();
}

// Whether a character is still in a slot: the characters are the run's, not
// one game state's, so a game started again while a level ran finds the
// earlier game's characters there, holding the discs of that game's level.
bool AnyCharacterLeft()
{
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr)
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool StateGame::LoadLevel(int32_t levelId)
{
    // A level still running ends first, so nothing of it leaks into the new
    // one; its characters go too, before a new level is there for them to
    // take discs out of that were never its own.
    if (mLevel != nullptr || (mPhysics != nullptr && mPhysics->mWorld != nullptr) || AnyCharacterLeft())
    {
        Exit();
    }
    ResetWorldFadeAndEmitters();
    // The editor's own reload keeps the scenery it is editing.
    if (gCurrentWorld != nullptr && mEditorTestLevel == 0)
    {
        gCurrentWorld->RestartScenery();
    }
    DebugText("LOADING -1 - ");
    mPhysics->Initialize();
    const std::string fileName = CreateLevel(levelId);
    DebugText("LOADING 0 - ");
    ResetLiquids();
    DebugText("LOADING 1 - ");
    const bool filesRead = ReadLevelFiles(fileName, levelId);
    DebugText("LOADING 2 - ");
    ResetPlayers();
    const bool charactersPlaced = PlaceCharacters(fileName);
    RecountCharacters();
    DebugText("LOADING 3 - ");
    RecordCharacterTypes();
    StartPlay();
    return filesRead && charactersPlaced;
}

std::string StateGame::CreateLevel(int32_t levelId)
{
    mWorld = gCurrentWorld;
    mLevel = new Level();
    gLevel = mLevel;
    // The level's lights are the renderer's from its load on.
    FillFrameSettings();
    mLevel->mExitPortal = new Portal();

    const LevelFileNames names = GetLevelFileNames(levelId, mEditorTestLevel != 0);
    if (mEditorTestLevel == 0 && levelId != 0)
    {
        mLevel->mName = names.mName;
    }
    return names.mXmlName;
}

bool StateGame::ReadLevelFiles(const std::string& fileName, int32_t levelId)
{
    const bool containerRead = LoadLineObjectsOneFile(fileName, levelId);

    for (int32_t i = 0; i < kStartPointSlots; ++i)
    {
        mLevel->mStartPoints[i] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        mLevel->mStartTypes[i] = -1;
    }
    mLevel->mExitPortal->mPosition.x = 50.0f;
    mLevel->mExitPortal->mPosition.y = 50.0f;
    mLevel->mExitPortal->mObjectKind = kObjectKindExitPortal;

    if (!containerRead)
    {
        // Never read the level XML of a container that did not load: it
        // could be what an older container left behind.
        LogString(1, "Failed to load level " + fileName);
        return false;
    }
    try
    {
        mLevel->Load(fileName, levelId);
        if (gUI != nullptr)
        {
            gUI->ReadSnapShotPosition(fileName.c_str(), levelId);
        }
        mLevel->LoadLighting(fileName, levelId);
    }
    catch (const char* error)
    {
        LogString(1, std::string(error) + ": " + fileName);
        return false;
    }
    return true;
}

void StateGame::ResetPlayers()
{
    for (int32_t p = 0; p < kPlayerCount; ++p)
    {
        if (gPlayers[p] == nullptr)
        {
            continue;
        }
        gPlayers[p]->mActive = p == 0 ? 1 : 0;
        gPlayers[p]->mViewIndex = 0;
        gPlayers[p]->mInputIndex = 0;
        gPlayers[p]->ResetForLevel();
        if (p > 0)
        {
            gPlayers[p]->mCharacter = nullptr;
        }
    }
    if (mLevel->mPlayMode >= 1)
    {
        mLevel->mNumBoundPlayers = 0;
        mLevel->mIntroCameraDistance = 104.01f;
        mLevel->mIntroCameraSpeed = 0.0f;
    }
}

bool StateGame::PlaceCharacters(const std::string& fileName)
{
    try
    {
        if (mLevel->mPlayMode == 0)
        {
            PlaceCharactersSingle(mLevel);
        }
        else
        {
            PlaceCharactersShared(mLevel);
        }
    }
    catch (const char* error)
    {
        LogString(1, std::string(error) + ": characters of " + fileName);
        return false;
    }
    return true;
}

void StateGame::RecordCharacterTypes()
{
    int32_t enemies = 0;
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        if (character->mIsAI != 0)
        {
            ++enemies;
        }
        if (character->mType >= 0 && character->mType < kMaxAvailableCharacters)
        {
            mLevel->mAvailableCharacters[character->mType] = 1;
        }
    }
    if (gCurrentWorld != nullptr)
    {
        gCurrentWorld->mEnemyCount = enemies;
        gCurrentWorld->mEnemiesDefeated = 0;
        for (int32_t i = 0; i < kMaxAvailableCharacters; ++i)
        {
            gCurrentWorld->mTypePresent[i] = mLevel->mAvailableCharacters[i];
            gCurrentWorld->mTypeDefeated[i] = 0;
        }
    }
}

void StateGame::StartPlay()
{
    // The liquid area is the new level's from its first frame on: the
    // objects' update reads it before the grid's own update sets it.
    if (gWaterGrib != nullptr)
    {
        gWaterGrib->UpdateActiveSize(mLevel->mLevX, mLevel->mLevY);
    }
    Camera* camera = gPlayers[0] != nullptr ? gPlayers[0]->mCamera : nullptr;
    if (camera != nullptr)
    {
        camera->ClearPlacement();
        camera->FollowObject(gPlayers[0]->mCharacter, VectorSet(0.0f, 0.0f, -84.0f, 0.0f));
        if (gShaderPipe != nullptr)
        {
            gShaderPipe->SetCamera(camera);
        }
    }
    mLevel->mClock = 0.0f;
    NavReset();
    // The load's one swap: without a second bound hero it records slot 0's
    // hero as the level's start character. With one, swap play has already
    // turned the heroes to the start character and two players keep their
    // own, so a further turn is left out.
    if (gPlayers[1] == nullptr || gPlayers[1]->mCharacter == nullptr)
    {
        SwapPlayerCharacters(0.0f);
    }
    SetRuleset(0);
    if (gTournamentMode > 0 && mLevel != nullptr && mLevel->mPlayMode == 2)
    {
        gTournament.BeginRound();
    }
    if (gUI != nullptr && gUI->mGameType == 4 && gUI->mFreezeTimer <= 0.0f)
    {
        gUI->mFreezeTimer = 0.45f;
    }
    RunGameJob(gGameJobIds[4]);
    RunGameJob(gGameJobIds[6]);
    mEditorTestLevel = 0;
    if (gUI != nullptr && gUI->mFreezeTimer < 0.0f)
    {
        gUI->mFreezeTimer = 0.5f;
    }
    if (camera != nullptr)
    {
        camera->Reset();
    }
}

void StateGame::Exit()
{
    if (gEditor != nullptr && gEditor->mActive)
    {
        gEditor->Close();
    }
    if (mWorld != nullptr)
    {
        mWorld->mMenuSpeed = 0.0f;
    }
    if (gWaterProcess != nullptr && gWaterProcess->mPieceMesh != nullptr)
    {
        gWaterProcess->mPieceMesh->FreeLinePoints(false);
    }
    for (GO_Character*& character : gCharacters)
    {
        if (character != nullptr)
        {
            character->FreeTrailTextures();
            if (gEditorState != nullptr)
            {
                gEditorState->ForgetObject(character);
            }
            delete character;
            character = nullptr;
        }
    }
    gCharacterCount = 0;
    DebugText("DELETING 1 - ");
    delete mLevel;
    DebugText("DELETING 2 - ");
    mLevel = nullptr;
    gLevel = nullptr;
    FillFrameSettings();
    // The stored outlines belong to the level that just ended; a level saved
    // before the next load must not pick them up.
    ClearLineObjects();
    if (mPhysics != nullptr)
    {
        mPhysics->Shutdown();
    }
    DebugText("DELETING 3 - ");
    if (gSoundManager != nullptr)
    {
        gSoundManager->StopRecordedLoops();
    }
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mCharacter = nullptr;
        }
    }
}

// The frame's update and render live in StateGameFrame.cpp.
