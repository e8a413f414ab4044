// One frame of play: the game state's update in its fixed order, the render
// passes into the screen target, and the pause menu.

#include "game/StateGame.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "game/GameJobs.h"
#include "core/tables/Globals.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "players/Tournament.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "platform/Integration.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "players/SoundListeners.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "render/Texture.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/LevelContainer.h"

#include <GL/glew.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// Time step of the extra update that Update runs after a reload, about one frame at 60 frames a
// second. The long frame in which the load happened is not counted twice.
constexpr float kReloadStep = 0.0167f;
constexpr int32_t kRenderStateDepthEnable = 7;

// Null both when slot 0 is empty and when its player has no camera, so callers need a single test.
Camera* PlayerCamera()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCamera : nullptr;
}

// Without a UI the timer reads 0, which every freeze test here takes as the freeze being over, so
// characters update and draw normally.
float FreezeTimer()
{
    return gUI != nullptr ? gUI->mFreezeTimer : 0.0f;
}

// The mixer hears the heroes, or the menus' camera when none plays.
void HandSoundFrameOfThisFrame()
{
    HandSoundFrame(gUI != nullptr && gUI->mCamera != nullptr ? &gUI->mCamera->mPosition : nullptr);
}

void UpdateInput(float dt)
{
    // The sounds this frame starts are heard from where the heroes start it.
    HandSoundFrameOfThisFrame();
    if (gInputManager != nullptr)
    {
        TraceFrameStep("InputManager::Update");
        gInputManager->Update(dt);
    }
}

// Clears the bound colour (and depth) target.
void ClearTarget(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    // glClear honours the depth mask. If an earlier pass had left depth writes off, the old depth
    // values would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The rest of a reload that the frame's two reload paths share.
void ClearResult()
{
    if (gRuleset != nullptr)
    {
        // UpdateLevelEnd reads a negative countdown as a loss, so it must be back at zero before
        // the extra update that follows a reload, or the level could be reloaded again at once.
        gRuleset->mEndCountdown = 0.0f;
        gRuleset->mOutcome = 0;
        gRuleset->mRoundMessage->SetVisible(0);
    }
    if (gUI != nullptr)
    {
        gUI->mLevelIntro = 0;
    }
}

// Whether the story level after the front end's selection ships with the
// game; the last level of a world has none.
bool NextStoryLevelExists()
{
    // GetLevelFileNames is not given the level number here, so the selection itself is moved on by
    // one for the call and put back straight after. Nothing may return between the two steps. The
    // caller must have checked gUI.
    ++gUI->mLevel;
    const LevelFileNames next = GetLevelFileNames(0, false);
    --gUI->mLevel;
    std::error_code error;
    const std::string path = ResolveFilePath(FileSystem::Instance()->GetAssetsPath() + next.mContainerPath);
    // The overload with an error code does not throw; a path that is missing or cannot be read
    // simply counts as no next level.
    return std::filesystem::is_regular_file(path, error);
}

// The camera distance while the level starts, once the freeze timer has run
// down from before to its value now.
void SetStartCameraDistance(Camera* camera, const Player* first, float before)
{
    // Its sign is flipped when it is used as a distance, so -200 gives a minimum distance of 200.
    // Sizes up to 160 leave the default distance in force.
    const float v = gUI->mSnapShotPosition.w;
    const float zoomTimer = first != nullptr ? first->mZoomTimer : 0.0f;
    if (before < 1.0f)
    {
        // The moment the timer passes 0.5 (an exact float match would practically never happen).
        if (before > 0.5f && gUI->mFreezeTimer <= 0.5f && std::fabs(v) > 160.0f)
        {
            // Reached on the one frame that crosses the mark: with v at -200, a timer going from
            // 0.51 to 0.493 sets 200. On later frames before is no longer above 0.5, so the branch
            // below restores the default once the zoom timer is at or below zero.
            camera->SetMinDistance(-v);
        }
        else if (zoomTimer <= 0.0f)
        {
            camera->SetMinDistance(camera->mDefaultMinDistance);
        }
    }
    else if (first != nullptr && zoomTimer <= 0.0f && std::fabs(v) <= 160.0f)
    {
        // With the timer at 1.0 or more the countdown has not begun. A stored distance larger than
        // 160 keeps the camera from being reset here.
        camera->SetMinDistance(camera->mDefaultMinDistance);
    }
}

// Empties what the coconut's beam gathered last frame on every level object.
void ClearTelekinesisSums(Level* level)
{
    // Called only on frames that run character pass 0, directly after the devices. While character
    // select is open or the freeze skips that pass, the sums stay as they are.
    for (GameObject* object : level->mObjects)
    {
        object->mTelekinesisPullFar = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        object->mTelekinesisPointSum = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        object->mTelekinesisNormalSum = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        object->mTelekinesisCount = 0;
    }
}

// Whether the characters take part in this frame's drawing: not while the
// level-start freeze holds them back.
bool CharactersShown(const Level* level)
{
    // The zero-clock case lets a level be drawn before its time has started to advance. It matches
    // the condition for character pass 0 in UpdateCharactersAndWorld, so both must change
    // together.
    return FreezeTimer() <= 0.5f || level->mClock == 0.0f;
}

// The target a level's scene is drawn into.
Texture* SceneTarget()
{
    return gPredicatedTiling != nullptr ? gPredicatedTiling->mSceneTarget : nullptr;
}

// Character select (front-end game type 4) opens and draws while the
// freeze timer passes through its window.
void DriveCharacterSelect(Player* first)
{
    // Sampled once, so a select screen opened by the first test can be drawn by the second in the
    // same call. At 0.45, for example, both windows apply.
    const float freeze = gUI->mFreezeTimer;
    if (freeze > 0.4f && freeze <= 0.5f && first->mSelectActive == 0)
    {
        first->BeginCharacterSelect();
    }
    if (freeze > 0.1f && freeze <= 0.9f && first->mSelectActive != 0)
    {
        // Holds the timer while the screen is open. EndFrame takes a frame's dt off, giving about
        // 0.283, which is still above 0.1, so the next draw comes back here and sets 0.3 again.
        gUI->mFreezeTimer = 0.3f;
        first->RenderCharacterSelect();
        if (first->mSelectActive == 0)
        {
            // Below the opening window of 0.4 to 0.5, so the closed screen does not reopen and the
            // timer runs out from here.
            gUI->mFreezeTimer = 0.2f;
        }
    }
}

// Rebuilds the drawable form of meshes the editor changed.
void RebuildEditedMeshes(Level* level)
{
    bool resort = false;
    for (GameObject* object : level->mDrawList)
    {
        // A value of -1 asks for a new sort only. The flags are all reset first and the sort
        // follows the loop, so one sort serves any number of objects and the list is not reordered
        // while it is being walked.
        if (object->mRebuildState == -1)
        {
            object->mRebuildState = 0;
            resort = true;
        }
    }
    if (resort)
    {
        level->SortObjects(0);
    }
    for (GameObject* object : level->mDrawList)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mRebuildState == 2)
        {
            // State 1 while it is finished.
            mesh->mRebuildState = 1;
            // A separate loop from the one above, so meshes are finished in the order the list has
            // after sorting.
            mesh->FinishBuild(false);
        }
    }
}
} // namespace

void StateGame::Update(float dt)
{
    // A reload inside a frame gives the new level one update of its own,
    // here rather than from inside the frame that reloaded.
    const bool pasteReload = mLevel != nullptr && mLevel->mPasteRequest == 1;
    // The first pass uses the real dt; only a pass that follows a reload uses kReloadStep.
    float step = dt;
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        // True means the level was reloaded partway through the frame. The loop stops after two
        // passes whatever the second returns, so a level that reloads again at once cannot trap
        // the game here.
        if (!UpdateFrame(step))
        {
            break;
        }
        step = kReloadStep;
    }
    // The request was noted before the passes because the reload may have replaced the level.
    // mLevel is read again here, and may be null if no level is loaded.
    if (pasteReload && mLevel != nullptr)
    {
        mLevel->mPasteRequest = 0;
    }
}

// Returns true only when a reload cut the frame short, and false when it ran to its end or the
// pause menu held it. A frame that reloads skips EndFrame, so the freeze timer does not run down
// in that pass.
bool StateGame::UpdateFrame(float dt)
{
    FillFrameSettings();
    RunPlatformCallbacks();
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->ClearInputBlock();
        }
    }
    if (UpdatePauseMenu(dt))
    {
        return false;
    }
    BeginFrame(dt);
    UpdateCharactersAndWorld(dt);
    UpdateEditor(dt);
    ClearContacts();
    UpdateTerrainAndMeshes();
    RunLiquidAndPhysicsJobs(dt);
    if (ReloadPastedLevel())
    {
        return true;
    }
    // UpdateLevelEnd uses gRuleset without testing it, so this check has to stay in front of the
    // call.
    if (gRuleset != nullptr && UpdateLevelEnd(dt))
    {
        return true;
    }
    EndFrame(dt);
    return false;
}

void StateGame::RunPlatformCallbacks()
{
    TraceFrameStep("SteamAPI_RunCallbacks");
    Platform::IntegrationRunCallbacks();
    if (gMusicEnabled != 0 && gWinMusicChannel >= 0 && gSoundManager != nullptr)
    {
        // The value returned becomes the channel, so the call is repeated each frame, while music
        // is enabled, until a negative value comes back.
        gWinMusicChannel = gSoundManager->StopMusic(gWinMusicChannel);
    }
}

bool StateGame::UpdatePauseMenu(float dt)
{
    // While the pause menu is up only the input and the menu run.
    if (gRuleset != nullptr && gRuleset->mPauseState > 1)
    {
        UpdateInput(dt);
        TraceFrameStep("Ruleset::Update");
        gRuleset->Update(dt);
        // Tested again because the update may have closed the menu. If it did, false is returned
        // and the rest of the frame runs straight away instead of one frame later.
        if (gRuleset->mPauseState > 1)
        {
            return true;
        }
    }
    return false;
}

void StateGame::BeginFrame(float dt)
{
    Level* level = mLevel;
    if (level != nullptr)
    {
        // BeginRender refuses to draw a level until this is set.
        level->mUpdatedOnce = 1;
    }
    // Runs once per launch: the flag is raised here, and the reload paths raise it themselves so
    // that a reloaded level does not get this intro camera speed.
    if (gUI != nullptr && gUI->mLaunching == 0)
    {
        gUI->mLaunching = 1;
        if (level != nullptr)
        {
            level->mIntroCameraSpeed = 2.0f;
        }
    }
    if (level != nullptr && level->mSaveRequest == 1)
    {
        if (gShaderPipe != nullptr && PlayerCamera() != nullptr)
        {
            gShaderPipe->SetCamera(PlayerCamera());
        }
        if (gEditor != nullptr)
        {
            // With the editor inactive, SelectRenderCamera no longer picks the editor's camera, so
            // the player's camera set above stays in use for the save's screenshot.
            gEditor->mActive = false;
        }
    }

    RecountCharacters();
    if (level != nullptr && level->mStateCountdown > 0)
    {
        --level->mStateCountdown;
    }
    // Cycles through 0 to 5; after 5 comes 0.
    gFramePhase = (gFramePhase + 1) % 6;
    mLastDt = dt;
    gTriangleVertexCount = 0;

    if (level != nullptr && level->mLightManager != nullptr)
    {
        TraceFrameStep("LightManager::Update");
        level->mLightManager->Update(dt);
        level->mLightManager->Update(dt);
    }
    if (gParticleManager != nullptr)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            gParticleManager->mRingClock[i] += dt;
            // The ring time follows its clock upwards but is not lowered here. With a time of 2.0,
            // a clock going from 1.99 to 2.0067 pulls the time up to 2.0067, while a clock at 1.5
            // leaves it alone.
            if (gParticleManager->mRingClock[i] > gParticleManager->mRingTime[i])
            {
                gParticleManager->mRingTime[i] = gParticleManager->mRingClock[i];
            }
        }
    }
}

void StateGame::UpdateCharactersAndWorld(float dt)
{
    Level* level = mLevel;
    // Read before any update can move the clock, so both character passes below judge the same
    // moment even if the level's time starts in between.
    const float t = level != nullptr ? level->mClock : 0.0f;
    Player* first = gPlayers[0];
    // Character select replaces pass 0: only the input, the select screen and the devices run, and
    // the beam sums are not cleared.
    if (first != nullptr && first->mSelectActive == 1)
    {
        UpdateInput(dt);
        TraceFrameStep("Player::UpdateCharacterSelect");
        first->UpdateCharacterSelect(dt);
        if (level != nullptr)
        {
            TraceFrameStep("Level::UpdateDevices");
            level->UpdateDevices(dt);
        }
    }
    else if (FreezeTimer() <= 0.5f || t == 0.0f)
    {
        // Pass 0 and the input wait until the timer is down to 0.5, while pass 1 below needs only
        // less than 1.0. At 0.7 pass 1 runs alone; at 1.0 or more neither does, unless the level
        // clock is still zero. Weather, particles and the world go on throughout.
        UpdateInput(dt);
        if (level != nullptr)
        {
            TraceFrameStep("Level::UpdateCharacters 0");
            level->UpdateCharacters(dt, 0);
            TraceFrameStep("Level::UpdateDevices");
            level->UpdateDevices(dt);
            ClearTelekinesisSums(level);
        }
    }

    if (gCurrentWorld != nullptr)
    {
        TraceFrameStep("World::UpdateWeather");
        gCurrentWorld->UpdateWeather(dt);
    }
    if (gWaterProcess != nullptr)
    {
        TraceFrameStep("WaterProcess::Update");
        gWaterProcess->Update();
    }
    if (level != nullptr && (FreezeTimer() < 1.0f || t == 0.0f))
    {
        TraceFrameStep("Level::UpdateCharacters 1");
        level->UpdateCharacters(dt, 1);
    }

    if (gParticleManager != nullptr)
    {
        TraceFrameStep("ParticleManager::Update");
        gParticleManager->Update(dt);
    }
    if (level != nullptr)
    {
        TraceFrameStep("Level::UpdateEdgeAttachments");
        level->UpdateEdgeAttachments(dt);
    }
    if (gCurrentWorld != nullptr)
    {
        TraceFrameStep("World::Update");
        gCurrentWorld->Update(dt);
    }

    if (level != nullptr)
    {
        for (GO_Character* character : gCharacters)
        {
            if (character != nullptr)
            {
                character->mFrameFlag = 0;
            }
        }
        TraceFrameStep("Level::UpdateWorld");
        level->UpdateWorld(dt);
        // The world update may have ended the level.
        level = mLevel;
        // An active editor is given a selection when it has none. This follows the world update,
        // so the choice is made from positions that are current for this frame.
        if (level != nullptr && gEditor != nullptr && gEditor->mActive && gEditor->mSelected == nullptr)
        {
            gEditor->SelectNearestObject(nullptr, 1);
        }
    }
}

void StateGame::UpdateEditor(float dt)
{
    if (gEditor != nullptr)
    {
        TraceFrameStep("Editor::Update");
        gEditor->Update(dt);
        if (mLevel != nullptr)
        {
            TraceFrameStep("PurgeDeletedObjects");
            // Comes after the editor's update, so objects it deleted are dealt with before
            // ClearContacts walks the object list.
            PurgeDeletedObjects();
        }
    }
}

// Placed after the characters, world and editor have updated, so they can still see the last
// frame's contacts, and before the jobs of this frame run.
void StateGame::ClearContacts()
{
    Level* level = mLevel;
    if (level != nullptr)
    {
        // The position is kept in the level rather than in a local, and the size is read again on
        // each turn. After the loop it equals the size of the list.
        for (level->mObjectIt = 0; level->mObjectIt < level->mObjects.size(); ++level->mObjectIt)
        {
            GameObject* object = level->mObjects[level->mObjectIt];
            // A resting shape's collision is not tested: it keeps the
            // contact it lay on as it came to rest.
            if (!object->mResting)
            {
                object->mHasContact = 0;
                object->mContactContinues = 0;
            }
            // Cleared for resting shapes too. They keep their contact flags but not the pointer to
            // what they touched.
            object->mTouchObject = nullptr;
        }
    }
    for (GO_Character* character : gCharacters)
    {
        if (character != nullptr)
        {
            character->mHasContact = 0;
            character->mContactContinues = 0;
            character->mTouchObject = nullptr;
        }
    }
}

void StateGame::UpdateTerrainAndMeshes()
{
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->PruneDeadPieces();
    }
    Level* level = mLevel;
    if (level != nullptr)
    {
        TraceFrameStep("Level::UpdateTerrainCuts");
        level->UpdateTerrainCuts();
        // Sharp objects do nothing while the editor is active; terrain cuts and mesh vertices are
        // still brought up to date so that edits show.
        if (gEditor == nullptr || !gEditor->mActive)
        {
            TraceFrameStep("Level::UpdateSharpObjects");
            level->UpdateSharpObjects();
        }
        TraceFrameStep("Level::UpdateMeshVertices");
        level->UpdateMeshVertices();
    }
}

void StateGame::RunLiquidAndPhysicsJobs(float dt)
{
    TraceFrameStep("RunGameJob 7");
    // The trace names count jobs from 1 and the array from 0, so job 7 is entry 6 and job 5 below
    // is entry 4.
    RunGameJob(gGameJobIds[6]);
    if (gSoundManager != nullptr)
    {
        TraceFrameStep("SoundManager::Update");
        // Handed over a second time because the heroes may have moved since UpdateInput did so,
        // and the mixer should use where they are now.
        HandSoundFrameOfThisFrame();
        gSoundManager->Update(dt);
    }
    TraceFrameStep("RunGameJob 5");
    RunGameJob(gGameJobIds[4]);

    // Counts frames, not seconds. It drops after both jobs have run, so a value of 1 still stands
    // while this frame's jobs are at work.
    if (gRopeFreezeFrames > 0)
    {
        --gRopeFreezeFrames;
    }
    TraceFrameStep("SoundBank::Update");
    gSoundBank.Update(dt);
}

bool StateGame::ReloadPastedLevel()
{
    // The editor's Paste Level loads its copy of the level again.
    Level* level = mLevel;
    if (level == nullptr || level->mPasteRequest != 1)
    {
        return false;
    }
    TraceFrameStep("paste reload");
    // The local level pointer must not be used from here on, since Exit closes the level it points
    // to.
    Exit();
    ClearResult();
    // Set between Exit and LoadLevel, so it is already in place while the level loads.
    mEditorTestLevel = 1;
    LoadLevel(gCurrentLevelId);
    if (gUI != nullptr)
    {
        // Already marked as launched, so BeginFrame does not start the intro camera for the pasted
        // copy.
        gUI->mLaunching = 1;
    }
    return true;
}

bool StateGame::UpdateLevelEnd(float dt)
{
    Level* level = mLevel;
    const Portal* exit = level != nullptr ? level->mExitPortal : nullptr;
    const bool exitReached = exit != nullptr && exit->mPlayersThrough == kExitPortalReached;
    const bool lost = gRuleset->mEndCountdown < 0.0f;
    // Tested first, so a finished tournament round goes to the level-end page even when the exit
    // was reached or the countdown ran out in the same frame.
    if (gTournamentMode > 0 && gTournament.mRoundOver == 1)
    {
        // A tournament round ends on the level-end page, which records it.
        TraceFrameStep("level end page");
        if (gUI != nullptr)
        {
            gUI->mShowLevelEnd = 1;
        }
        if (gStateManager != nullptr)
        {
            // The request is only stored. StateManager makes the switch at its next update, so the
            // rest of this frame still runs with the level in place.
            gStateManager->RequestState(kStateFrontEnd);
        }
    }
    else if (exitReached || lost)
    {
        if (gUI != nullptr)
        {
            gUI->mLaunching = 0;
        }
        const int32_t gameType = gUI != nullptr ? gUI->mGameType : 0;
        // After a world's last story level there is no next one to go on
        // to: that run ends on the level-end page as any other does.
        const bool noNextLevel = exitReached && gUI != nullptr && gCurrentLevelId == 0 && !NextStoryLevelExists();
        // Losing reloads the same level in whatever game type. Reaching the exit reloads only in
        // type 3, with the next level; in other types, or after a world's last story level, it
        // goes to the level-end page.
        if ((lost || gameType == 3) && !noNextLevel)
        {
            TraceFrameStep("level reload");
            Exit();
            ClearResult();
            if (exitReached && gUI != nullptr)
            {
                // Only for a reached exit: from level 4 the reload picks up level 5, while a loss
                // leaves the number alone and loads level 4 again.
                ++gUI->mLevel;
            }
            LoadLevel(gCurrentLevelId);
            if (gUI != nullptr)
            {
                gUI->mLaunching = 1;
                Camera* camera = PlayerCamera();
                if (camera != nullptr)
                {
                    camera->mOffset.x = gUI->mSnapShotPosition.x;
                    camera->mOffset.y = gUI->mSnapShotPosition.y;
                    // The stored z is negated to make a distance, so -300 becomes a minimum
                    // distance of 300. This must follow LoadLevel, because the camera is looked up
                    // afresh from the reloaded game.
                    camera->SetMinDistance(-gUI->mSnapShotPosition.z);
                }
            }
            if (gRuleset != nullptr)
            {
                // This path returns before the update at the end of the function, so the ruleset
                // gets its step for this frame here.
                gRuleset->Update(dt);
            }
            return true;
        }
        TraceFrameStep("level end page");
        if (gUI != nullptr)
        {
            gUI->mShowLevelEnd = 1;
        }
        if (gStateManager != nullptr)
        {
            gStateManager->RequestState(kStateFrontEnd);
        }
    }
    TraceFrameStep("Ruleset::Update");
    gRuleset->Update(dt);
    return false;
}

void StateGame::EndFrame(float dt)
{
    if (gWaterGrib != nullptr)
    {
        TraceFrameStep("WaterGrib::Update");
        gWaterGrib->Update(dt);
    }

    // The freeze timer runs down whether or not player 0 has a camera to
    // hold out while the level starts.
    if (gUI != nullptr)
    {
        // Kept because SetStartCameraDistance needs the value on both sides of the step to see the
        // timer pass 0.5.
        const float before = gUI->mFreezeTimer;
        // A timer at 1.0 or more is held still; setting it below 1.0 starts the countdown. From
        // 0.9 at 0.0167 a frame it takes 24 frames to reach 0.5. It has no lower bound and goes on
        // below zero.
        if (before < 1.0f)
        {
            gUI->mFreezeTimer -= dt;
        }
        Camera* camera = PlayerCamera();
        if (camera != nullptr)
        {
            SetStartCameraDistance(camera, gPlayers[0], before);
        }
    }

    if (gTextManager != nullptr)
    {
        TraceFrameStep("TextManager::UpdateFloatingTexts");
        gTextManager->UpdateFloatingTexts(dt);
    }
}

// Draws in two stages. The backdrop and character overlays go into the scene target and are copied
// to mFrameCopy; then a second target is cleared and the objects are drawn with that copy bound as
// a texture. SetSecondTarget also runs without a level, so the HUD and texts always get a cleared
// target.
void StateGame::Render()
{
    FillFrameSettings();
    if (gShaderPipe == nullptr || !BeginRender())
    {
        return;
    }
    Level* level = mLevel;
    if (gEditor != nullptr && level != nullptr)
    {
        RebuildEditedMeshes(level);
    }
    Camera* camera = SelectRenderCamera();
    if (level != nullptr)
    {
        RunSaveSequence(level, camera);
        RenderCameraAndLiquid(level, camera);
        RenderBackdropAndOverlays(level);
    }
    TraceFrameStep("StateGame::SetSecondTarget");
    SetSecondTarget();
    if (level != nullptr)
    {
        RenderLevelObjects(level);
        RenderExitFade(level);
    }
    if (gCaptureMode != 2)
    {
        RenderHud(level);
    }
    RenderTextsAndPauseMenu();
    EndRender();
}

bool StateGame::BeginRender()
{
    if (gTextManager != nullptr && FreezeTimer() <= 0.0f)
    {
        gTextManager->mRenderAtOnce = 0;
    }
    // Nothing is drawn of a level that has not been updated yet.
    if (mLevel != nullptr && mLevel->mUpdatedOnce == 0)
    {
        return false;
    }
    gGX.SetPixelShaderConstant(6, VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

Camera* StateGame::SelectRenderCamera()
{
    // The player's camera is returned even when the editor's camera is the one set for drawing.
    // The save sequence and the camera updates work on the player's.
    Camera* camera = PlayerCamera();
    if (gEditor != nullptr && gEditor->mActive && gEditor->mCamera != nullptr)
    {
        gShaderPipe->SetCamera(gEditor->mCamera);
    }
    else if (gCaptureMode == 1 && camera != nullptr)
    {
        gShaderPipe->SetCamera(camera);
    }
    return camera;
}

void StateGame::RunSaveSequence(Level* level, Camera* camera)
{
    if (level->mCopyRequest > 0)
    {
        // Turns a copy request into an ordinary save that is marked as a copy. Later frames take
        // the second branch, which leaves the mark alone, and it is cleared only once no save
        // request remains.
        level->mCopyRequest = 0;
        level->mSaveRequest = 1;
        level->mSaveAsCopy = 1;
        level->UpdateScreenshot(camera);
    }
    else if (level->mSaveRequest > 0)
    {
        level->UpdateScreenshot(camera);
    }
    else
    {
        level->mSaveAsCopy = 0;
    }
}

void StateGame::RenderCameraAndLiquid(Level* level, Camera* camera)
{
    gGX.SetPixelShaderConstant(9, VectorSet(gCaptureMode == 2 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));

    if (camera != nullptr)
    {
        TraceFrameStep("Camera::Update 1");
        // The time step is zero here and in the second call, so drawing does not advance the
        // camera's time.
        camera->Update(0.0f, 1, 0);
    }
    if (gWaterGrib != nullptr)
    {
        TraceFrameStep("WaterGrib::Simulate");
        gWaterGrib->Simulate();
        gWaterGrib->RenderLiquidTexture();
    }
    if (camera != nullptr)
    {
        TraceFrameStep("Camera::Update 2");
        camera->Update(0.0f, 2, 0);
    }
    // The liquid pass above sets up its own drawing, so the states are put back before characters
    // are drawn.
    gShaderPipe->SetDefaultStates();
    if (gCaptureMode != 2 && CharactersShown(level))
    {
        TraceFrameStep("Level::RenderCharacterPass 0");
        level->RenderCharacterPass(0);
    }
    if (gPredicatedTiling != nullptr)
    {
        TraceFrameStep("PredicatedTiling::BeginTiling");
        gPredicatedTiling->BeginTiling();
    }
    if (gCaptureMode != 2 && gWaterProcess != nullptr)
    {
        // The lava texture is blended only when a hot surface is visible or the level's liquid
        // value is 2. On other frames RenderLevelObjects binds the target as it stands.
        if (level->mHotSurfaceVisible == 1 || level->mHasLiquid == 2)
        {
            TraceFrameStep("WaterProcess::BlendLavaTextures");
            gWaterProcess->BlendLavaTextures(gWaterProcess->mLavaTarget, 0);
        }
        TraceFrameStep("WaterProcess::BlendSurfaceTextures");
        gWaterProcess->BlendSurfaceTextures();
    }
}

void StateGame::RenderBackdropAndOverlays(Level* level)
{
    gGX.SetRenderTarget(0, SceneTarget());
    if (gCaptureMode == 0)
    {
        ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    }
    else if (gCaptureMode == 1)
    {
        // The world's sky is to cover the whole target each frame; until it
        // is drawn, the play colour does, so nothing of the last frame stays.
        ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    }
    TraceFrameStep("Level::RenderBackdrop");
    level->RenderBackdrop();

    // Capture mode 2 takes the backdrop alone at this stage: no particles, overlays or frame copy.
    // It was not cleared above either; SetSecondTarget does that before the objects are drawn.
    if (gCaptureMode == 2)
    {
        return;
    }
    if (gParticleManager != nullptr)
    {
        TraceFrameStep("ParticleManager::Draw 0");
        gParticleManager->DrawPools(0);
        // Particles are drawn in three stages: 0 behind the character overlays, 1 over them, and 2
        // after the level objects in RenderLevelObjects.
        gParticleManager->DrawTanks(0);
    }
    if (CharactersShown(level))
    {
        TraceFrameStep("Level::RenderCharacterOverlays");
        level->RenderCharacterOverlays();
    }
    if (gParticleManager != nullptr)
    {
        TraceFrameStep("ParticleManager::Draw 1");
        gParticleManager->DrawPools(1);
        gParticleManager->DrawTanks(1);
    }
    // The overlays leave the alpha blend at its maximum; the later passes blend normally.
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    TraceFrameStep("GX::Resolve");
    // The copy has to be taken now, because in capture mode 0 SetSecondTarget clears this same
    // target next.
    gGX.Resolve(0, nullptr, gShaderPipe->mFrameCopy, nullptr);
}

void StateGame::SetSecondTarget()
{
    if (gCaptureMode == 2)
    {
        gGX.SetRenderTarget(0, SceneTarget());
        // Alpha is zero here, unlike in the other modes, so pixels that no object covers stay
        // transparent in the captured picture.
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    }
    else if (gCaptureMode == 0)
    {
        gGX.SetRenderTarget(0, SceneTarget());
        ClearTarget(1.0f, 1.0f, 0.0f, 1.0f);
    }
    else
    {
        gGX.SetRenderTarget(0, nullptr);
        ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    }
    gShaderPipe->SetDefaultStates();
}

void StateGame::RenderLevelObjects(Level* level)
{
    if (gWaterGrib != nullptr)
    {
        TraceFrameStep("WaterGrib::Render");
        gWaterGrib->Render();
    }
    gShaderPipe->SetDefaultStates();
    if (gCaptureMode != 2)
    {
        gShaderPipe->SetShader(2, 10);
        gGX.SetTexture(0, nullptr, 0);
        gGX.SetTexture(1, gWaterProcess != nullptr ? gWaterProcess->mLavaTarget : nullptr, 0);
        // The frame copy made by RenderBackdropAndOverlays, which lets the objects be drawn using
        // what is already behind them.
        gGX.SetTexture(2, gShaderPipe->mFrameCopy, 0);
        const Matrix4x4 identity = MatrixIdentity();
        gGX.SetVertexShaderConstant(4, identity.Data(), 4);
    }
    TraceFrameStep("Level::RenderObjects");
    level->RenderObjects();
    if (gCaptureMode != 2)
    {
        if (gParticleManager != nullptr)
        {
            TraceFrameStep("ParticleManager::Draw 2");
            gParticleManager->DrawTanks(2);
            gParticleManager->DrawPools(2);
        }
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        gShaderPipe->SetDefaultStates();
    }
}

void StateGame::RenderExitFade(Level* level)
{
    // The fade as the camera flies into the exit.
    const Portal* exit = level->mExitPortal;
    if (exit != nullptr && exit->mPlayersThrough > 1 && level->mIntroCameraDistance < 85.0f && gUI != nullptr)
    {
        // Runs from 0 at a distance of 85 to 0.7 at 25, and is squared for the alpha. At 55 it is
        // 0.35, giving an alpha of about 0.12; at 25 the alpha is 0.49. Without the limit of 85
        // above, the value would turn negative and its square would make the fade grow again with
        // distance.
        const float linear = 0.7f - ((level->mIntroCameraDistance - 25.0f) / 60.0f) * 0.7f;
        const float width = gRender != nullptr ? gRender->GetWidth() : 1280.0f;
        const float height = gRender != nullptr ? gRender->GetHeight() : 720.0f;
        TraceFrameStep("exit fade");
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, width, height, gUI->mFadeTexture,
                                    VectorSet(0.2f, 0.1f, 0.3f, linear * linear), 0.0f, 0.0f, 1.0f, 1.0f,
                                    kPixelScreen, kVertexScreen, 0.0f);
    }
}

void StateGame::RenderHud(Level* level)
{
    for (Player* player : gPlayers)
    {
        if (player != nullptr && player->mActive != 0)
        {
            player->DrawThrowPath();
        }
    }
    if (gEditor != nullptr)
    {
        gEditor->RenderGizmos();
    }
    // The gizmos above are drawn before depth testing goes off; everything after this is laid over
    // the scene in drawing order, until the state is restored at the end.
    gGX.SetRenderState(kRenderStateDepthEnable, 0);
    if (gEditor != nullptr)
    {
        gEditor->Render();
    }
    Player* first = gPlayers[0];
    if (first != nullptr)
    {
        TraceFrameStep("Player::RenderHud");
        first->RenderHud();
    }
    if (level != nullptr && gRuleset != nullptr)
    {
        TraceFrameStep("Level::RenderFade");
        level->RenderFade(gRuleset->mOutcome);
    }
    if (gRuleset != nullptr)
    {
        TraceFrameStep("Ruleset::Render");
        gRuleset->Render();
    }
    if (gUI != nullptr && gUI->mGameType == 4 && first != nullptr)
    {
        // Comes before the queued texts are drawn, so any text the select screen queues appears in
        // the same frame.
        DriveCharacterSelect(first);
    }
    if (gTextManager != nullptr)
    {
        TraceFrameStep("TextManager::RenderQueued");
        gTextManager->RenderQueued(1);
    }
    gGX.SetRenderState(kRenderStateDepthEnable, 1);
}

void StateGame::RenderTextsAndPauseMenu()
{
    if (gTextManager != nullptr)
    {
        TraceFrameStep("TextManager::DrawFloatingTexts");
        gTextManager->DrawFloatingTexts();
    }
    // Drawn only in state 2, although UpdatePauseMenu holds the game for any state above 1.
    if (gRuleset != nullptr && gRuleset->mPauseState == 2)
    {
        TraceFrameStep("StateGame::RenderPauseMenu");
        RenderPauseMenu();
        if (gTextManager != nullptr)
        {
            // RenderHud drew the queue before the menu added its texts, so it has to be drawn once
            // more.
            gTextManager->RenderQueued(1);
        }
    }
}

void StateGame::EndRender()
{
    PredicatedTiling* tiling = gPredicatedTiling;
    if (gCaptureMode == 2)
    {
        if (tiling != nullptr)
        {
            TraceFrameStep("PredicatedTiling::CaptureScreenToUI");
            tiling->CaptureScreenToUI();
        }
    }
    else if (gCaptureMode == 0 && tiling != nullptr)
    {
        // Capture target B keeps the last played frame for the front end.
        TraceFrameStep("GX::BlitTextureRegion");
        gGX.BlitTextureRegion(tiling->mSceneTarget, tiling->mCaptureTargetB, nullptr);
    }
    for (uint32_t unit = 0; unit < 8; ++unit)
    {
        // Leaves no texture bound for reading, since several of them, such as the lava target and
        // the frame copy, are written again next frame.
        gGX.SetTexture(unit, nullptr, 1);
    }
}

void StateGame::RenderPauseMenu()
{
    if (gShaderPipe == nullptr || gUI == nullptr)
    {
        return;
    }
    const float width = gRender != nullptr ? gRender->GetWidth() : 1280.0f;
    const float height = gRender != nullptr ? gRender->GetHeight() : 720.0f;
    // The menu is laid out in fixed pixels around the centre and does not scale with the screen.
    // At 1280 by 720 the centre is 640, 360 and the panel covers 450 to 830 across and 250 to 470
    // down.
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    const Vector4 none = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);

    gShaderPipe->DrawScreenRectRotated(cx - 190.0f, cy - 110.0f, 380.0f, 220.0f, none, none,
                                       gUI->mPausePanelTexture, white, 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen,
                                       kVertexScreen);
    // Drawn after the panel, so it tints the panel as well as the game; the texts and row icons
    // come later and stay untinted.
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, width, height, gUI->mPauseOverlayTexture,
                                VectorSet(0.7f, 0.4f, 0.2f, 0.95f), 0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen,
                                kVertexScreen, 0.0f);
    if (gTextManager == nullptr)
    {
        return;
    }
    gTextManager->DrawText(cx, cy - 70.0f, u"Game Paused", 0.5f, 240, 200, 140, 255, 0, 1, 1);

    struct Row
    {
        float mIconY;
        float mTextY;
        const char16_t* mText;
        int32_t mColour[3];
    };
    // Offsets from the screen centre, 34 pixels from row to row, with the text 5 below the top of
    // its icon. At a height of 720 the icons start at 342, 376 and 410. The order must match
    // mPauseRowTextures, which is read with the same index.
    static const Row kRows[3] = {
        {-18.0f, -13.0f, u"Keep Playing", {80, 210, 80}},
        {16.0f, 21.0f, u"Back To Menu", {220, 90, 80}},
        {50.0f, 55.0f, u"Restart Level", {110, 140, 255}},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        const Row& row = kRows[i];
        gShaderPipe->DrawScreenRect(cx - 120.0f, cy + row.mIconY, 40.0f, 40.0f, gUI->mPauseRowTextures[i], white,
                                    0.0f, 0.0f, 1.0f, 1.0f, kPixelScreen, kVertexScreen, 0.0f);
        gTextManager->DrawText(cx - 60.0f, cy + row.mTextY, row.mText, 0.4f, row.mColour[0], row.mColour[1],
                               row.mColour[2], 255, 0, 1, 0);
    }
}
