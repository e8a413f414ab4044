// A level plays: the game boots, the front end launches a generated story
// level, frames run with the test clock and the injected input, objects fall
// and rest, the camera frames the hero, the frame renders, the game pauses
// and resumes, and it returns to the front end.

#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "core/input/InputSource.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/PredicatedTiling.h"
#include "world/Level.h"
#include "world/Physics.h"

#include "support/AllocationCount.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::vector<std::string>* gSteps = nullptr;
void RecordStep(const char* step)
{
    if (gSteps != nullptr)
    {
        gSteps->push_back(step);
    }
}

constexpr uint32_t kRed = kPlayingClearRed;

// Texels of the window-sized capture that differ from the other capture.
int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

double BodyY(const GameObject* object)
{
    return dBodyGetPosition(object->mBody)[1];
}

double BodySpeed(const GameObject* object)
{
    const dReal* v = dBodyGetLinearVel(object->mBody);
    return std::sqrt(v[0] * v[0] + v[1] * v[1]);
}

void Press(TestInputSource& source, int scancode)
{
    HoldKeys(source, {scancode}, 1);
    RunGameFrames(1);
}

// Update steps of one frame in their fixed order (the optional ones only
// when their subsystem exists).
std::vector<std::string> ExpectedUpdate()
{
    std::vector<std::string> steps = {"SteamAPI_RunCallbacks"};
    if (gLevel->mLightManager != nullptr)
    {
        steps.push_back("LightManager::Update");
    }
    for (const char* step : {"InputManager::Update", "Level::UpdateCharacters 0", "Level::UpdateDevices"})
    {
        steps.push_back(step);
    }
    if (gCurrentWorld != nullptr)
    {
        steps.push_back("World::UpdateWeather");
    }
    for (const char* step : {"WaterProcess::Update", "Level::UpdateCharacters 1", "ParticleManager::Update",
                             "Level::UpdateEdgeAttachments"})
    {
        steps.push_back(step);
    }
    if (gCurrentWorld != nullptr)
    {
        steps.push_back("World::Update");
    }
    for (const char* step :
         {"Level::UpdateWorld", "Editor::Update", "PurgeDeletedObjects", "Level::UpdateTerrainCuts",
          "Level::UpdateSharpObjects", "Level::UpdateMeshVertices", "RunGameJob 7", "SoundManager::Update",
          "RunGameJob 5", "SoundBank::Update", "Ruleset::Update", "WaterGrib::Update", "TextManager::UpdateFloatingTexts"})
    {
        steps.push_back(step);
    }
    return steps;
}

const std::vector<std::string> kRenderSteps = {
    "Camera::Update 1",          "WaterGrib::Simulate",        "Camera::Update 2",
    "Level::RenderCharacterPass 0", "PredicatedTiling::BeginTiling", "WaterProcess::BlendSurfaceTextures",
    "Level::RenderBackdrop",     "Level::RenderBackdrop world", "Level::RenderBackdrop thin shapes",
    "Level::RenderBackdrop decorations", "Level::RenderBackdrop shadows", "Level::RenderBackdrop devices",
    "Level::RenderBackdrop ropes", "ParticleManager::Draw 0",    "Level::RenderCharacterOverlays",
    "ParticleManager::Draw 1",   "GX::Resolve",                "StateGame::SetSecondTarget",
    "WaterGrib::Render",         "Level::RenderObjects",       "ParticleManager::Draw 2",
    "Player::RenderHud",         "Level::RenderFade",          "Ruleset::Render",
    "TextManager::RenderQueued", "TextManager::DrawFloatingTexts", "GX::BlitTextureRegion",
};
} // namespace

TEST(GameFrame, AStoryLevelPlaysPausesAndReturnsToTheFrontEnd)
{
    ScopedUserRoot user;
    TestInputSource source;
    SetInputSource(&source);
    BootToFrontEnd();
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

    // The slope with a dynamic box, started as the level-end page's retry
    // does: the launch loads it, the page hands over to the game state.
    gUI->mPlayers = 0;
    gUI->LaunchLevel(1, 1, 0, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    gUI->mLaunchTimer = kLaunchDuration;
    gLevel->mClock = 0.0f;
    gStateManager->RequestState(kStateGame);
    // Two ground pieces, the slope, the box and nine decorated shapes.
    ASSERT_EQ(LevelFileObjectCount(), 13u);
    GameObject* box = gLevel->mObjects[3];
    ASSERT_NE(box->mBody, nullptr);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    Camera* camera = gPlayers[0]->mCamera;
    ASSERT_EQ(camera->mTarget, hero);
    const double boxStart = BodyY(box);
    const double heroStart = BodyY(hero);

    RunGameFrames(1);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    EXPECT_EQ(gLevel->mUpdatedOnce, 1);
    EXPECT_EQ(gUI->mLaunching, 1);
    EXPECT_FLOAT_EQ(gUI->mFreezeTimer, 0.5f - 0.016f) << "the front end's 0.5 runs down in the game update";
    // The first frames hold the camera far out.
    EXPECT_LE(camera->mOffset.z, -160.0f);

    // A few hundred frames: the hero falls and rests on the ground, the box falls onto the slope.
    RunGameFrames(200);
    EXPECT_GT(gLevel->mClock, 3.0f);
    EXPECT_LT(BodyY(hero), heroStart - 0.5) << "the hero fell";
    EXPECT_GT(BodyY(hero), 7.0) << "onto the ground";
    EXPECT_LT(BodySpeed(hero), 0.5) << "and rests";
    EXPECT_LT(BodyY(box), boxStart - 1.0) << "the box fell";
    EXPECT_GT(BodyY(box), 7.0) << "onto the slope or the ground";

    // The camera frames the hero within its distance limits, once the
    // level's start zoom (the first seven seconds) has handed the distance back.
    RunGameFrames(300);
    ASSERT_GT(gLevel->mClock, 7.5f);
    const Vector4 rect = camera->mViewRect;
    EXPECT_LT(rect.x, hero->mPosition.x);
    EXPECT_GT(rect.z, hero->mPosition.x);
    EXPECT_LT(rect.y, hero->mPosition.y);
    EXPECT_GT(rect.w, hero->mPosition.y);
    EXPECT_LE(-camera->mOffset.z, 280.0f + 0.5f);
    EXPECT_GE(-camera->mOffset.z, camera->mMinDistance - 0.5f);
    EXPECT_FLOAT_EQ(gLevel->mIntroCameraDistance, -camera->mOffset.z);
    EXPECT_NEAR(camera->mPosition.z, camera->mOffset.z, 1e-3f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // One frame's steps in their order.
    std::vector<std::string> steps;
    gSteps = &steps;
    gFrameTraceHook = RecordStep;
    RunGameFrames(1);
    gFrameTraceHook = nullptr;
    gSteps = nullptr;
    // While playing (capture mode 1) the frame goes to the window, so nothing is kept in capture target B.
    ASSERT_EQ(gCaptureMode, 1);
    std::vector<std::string> expected = ExpectedUpdate();
    expected.insert(expected.end(), kRenderSteps.begin(), kRenderSteps.end() - 1);
    expected.push_back("Render::SwapWindow");
    EXPECT_EQ(steps, expected);

    // The window shows the frame: the second target is the window, cleared to red.
    const std::vector<uint32_t> playing = RunFrameAndReadWindow();
    EXPECT_EQ(playing[360 * 1280 + 640], kRed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A frame of time 0 steps nothing and divides nothing.
    const double boxBefore = BodyY(box);
    const double boxXBefore = dBodyGetPosition(box->mBody)[0];
    const float clockBefore = gLevel->mClock;
    RunGameFrames(1, 0);
    EXPECT_FLOAT_EQ(Globals::gElapsedTime, 0.0f);
    EXPECT_NEAR(BodyY(box), boxBefore, 1e-5) << "only the float pose is written back";
    EXPECT_NEAR(dBodyGetPosition(box->mBody)[0], boxXBefore, 1e-5);
    EXPECT_FLOAT_EQ(gLevel->mClock, clockBefore);
    EXPECT_TRUE(std::isfinite(camera->mPosition.x) && std::isfinite(camera->mPosition.z));

    // Frames allocate nothing once warm, the hero's and the computer-controlled
    // enemy's updates included.
    RunGameFrames(10);
    const GO_Character* enemy = gCharacters[4];
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->mIsAI, 1);
    const float heroAge = hero->mAgeTimer;
    const float enemyAge = enemy->mAgeTimer;
    AllocationWatch watch(true);
    RunGameFrames(5);
    EXPECT_EQ(watch.Count(), 0) << "the frame loop allocated" << watch.Sources();
    EXPECT_GT(hero->mAgeTimer, heroAge) << "the hero ran in the counted frames";
    EXPECT_GT(enemy->mAgeTimer, enemyAge) << "the enemy ran in the counted frames";

    // Escape brings up the pause menu: the world stands still and the menu is drawn.
    Press(source, SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(gRuleset->mPauseState, 2);
    const float pausedClock = gLevel->mClock;
    const double pausedHeroY = BodyY(hero);
    RunGameFrames(30);
    EXPECT_FLOAT_EQ(gLevel->mClock, pausedClock);
    EXPECT_DOUBLE_EQ(BodyY(hero), pausedHeroY);
    const std::vector<uint32_t> paused = RunFrameAndReadWindow();
    EXPECT_NE(paused[360 * 1280 + 640], kRed) << "the pause panel covers the middle of the window";
    EXPECT_GT(CountDifferent(playing, paused), 380 * 220 / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Escape again: play resumes.
    Press(source, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(gRuleset->mPauseState, 0);
    RunGameFrames(5);
    EXPECT_GT(gLevel->mClock, pausedClock);

    // Back to the front end; the level and its characters are gone.
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gStateGame->mPhysics->mWorld, nullptr);
    for (GO_Character* character : gCharacters)
    {
        EXPECT_EQ(character, nullptr);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    SetInputSource(nullptr);
    GameShutdown();
}

namespace
{
// A level that has run for a while; a reloaded one starts its clock again.
void MarkRunning()
{
    gLevel->mClock = 50.0f;
}

bool Reloaded()
{
    return gLevel != nullptr && gLevel->mClock < 1.0f;
}
} // namespace

TEST(GameFrame, LevelEndsReloadsTheScreenshotSequenceAndThePaste)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    // The slope with a dynamic box.
    LaunchStoryLevel(1, 1, 0);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));

    // Losing reloads the same level, which has had one update of its own before it is drawn.
    MarkRunning();
    gRuleset->mEndCountdown = -0.1f;
    gRuleset->mOutcome = 1;
    RunGameFrames(1);
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(gUI->mLevel, 1);
    EXPECT_EQ(gLevel->mUpdatedOnce, 1);
    EXPECT_EQ(gRuleset->mOutcome, 0);
    EXPECT_FLOAT_EQ(gRuleset->mEndCountdown, 0.0f);
    EXPECT_EQ(gUI->mLaunching, 1);
    EXPECT_EQ(LevelFileObjectCount(), 13u);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));

    // Reaching the exit in game type 3 goes on to the next level without the level-end page.
    RunGameFrames(5);
    MarkRunning();
    gUI->mGameType = 3;
    gLevel->mExitPortal->mPlayersThrough = kExitPortalReached;
    RunGameFrames(1);
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(gUI->mLevel, 2);
    EXPECT_EQ(LevelFileObjectCount(), 5u) << "the hinged plank level";
    EXPECT_EQ(gUI->mShowLevelEnd, 0);

    // The fade of a won level: nothing before the fade starts, alpha ((4 - t) / 4)^4 while it runs.
    struct FadeCase
    {
        int32_t outcome;
        float fadeOutTimer;
        float expectedAlpha;
    };
    const FadeCase fades[] = {{2, 0.0f, 0.0f}, {2, 4.0f, 0.0f}, {2, 2.0f, 0.0625f}, {2, 1.0f, 0.31640625f},
                              {0, 2.0f, 0.0f}};
    for (const FadeCase& fade : fades)
    {
        gStateGame->Render();
        gLevel->mFadeOutTimer = fade.fadeOutTimer;
        EXPECT_EQ(gLevel->RenderFade(fade.outcome), 1);
        uint32_t pixel = 0;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        // White blended over the red clear raises green by the alpha.
        EXPECT_NEAR(static_cast<float>((pixel >> 8) & 0xFF) / 255.0f, fade.expectedAlpha, 0.02f)
            << "outcome " << fade.outcome << ", fade timer " << fade.fadeOutTimer;
    }
    gLevel->mFadeOutTimer = 0.0f;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A copy request photographs the level in the frame after it and saves it
    // into the editor's copy slot three frames after it started.
    RunGameFrames(5);
    // As for a level of the player's own: its picture goes to the user folder.
    gCurrentLevelId = 1;
    gLevel->mCopyRequest = 1;
    std::vector<int32_t> modes;
    std::vector<int32_t> requests;
    for (int i = 0; i < 4; ++i)
    {
        RunGameFrames(1);
        modes.push_back(gCaptureMode);
        requests.push_back(gLevel->mSaveRequest);
    }
    EXPECT_EQ(requests, (std::vector<int32_t>{2, 3, 4, 0}));
    EXPECT_EQ(modes, (std::vector<int32_t>{1, 1, 1, 1})) << "the capture frame hands the mode back to 1";
    // The preview position is where the camera stood for the photograph.
    EXPECT_NEAR(gUI->mSnapShotPosition.x, gPlayers[0]->mCamera->mPosition.x, 2.0f);
    EXPECT_LT(gUI->mSnapShotPosition.z, -50.0f);
    EXPECT_TRUE(Exists(user.UserRoot() + "UserLevels/world_99_level_99_lines.txt.le"));
    const int32_t theme = gCurrentWorld != nullptr ? gCurrentWorld->mTheme : 0;
    const std::string picture = user.UserRoot() + "UserLevels/lev" + std::to_string(theme) + "_0_image.txt";
    EXPECT_EQ(ReadText(picture).size(), 262144u) << "four 256 x 256 colour planes";
    ASSERT_NE(gEditor, nullptr);
    EXPECT_TRUE(gEditor->mActive) << "the editor is open again after the capture";
    gEditor->mActive = false;
    RunGameFrames(1);
    EXPECT_EQ(gLevel->mSaveAsCopy, 0);

    // The editor's Paste Level loads its copy again.
    MarkRunning();
    gLevel->mPasteRequest = 1;
    RunGameFrames(1);
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(LevelFileObjectCount(), 5u);
    EXPECT_EQ(gLevel->mPasteRequest, 0);
    EXPECT_EQ(gStateGame->mEditorTestLevel, 0);

    gCurrentLevelId = 0;

    // Reaching the exit in any other game type shows the level-end page in the front end.
    gUI->mGameType = 0;
    gLevel->mExitPortal->mPlayersThrough = kExitPortalReached;
    RunGameFrames(2);
    EXPECT_EQ(gUI->mShowLevelEnd, 1);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    EXPECT_EQ(gLevel, nullptr);

    GameShutdown();
}

TEST(GameFrame, TheExitOfAWorldsLastLevelInGameType3ShowsTheLevelEndPage)
{
    ScopedUserRoot user;
    BootToFrontEnd();

    // Level 5 is the last level of world 1: no level 6 ships.
    const std::string assets = FileSystem::Instance()->GetAssetsPath();
    ASSERT_TRUE(std::filesystem::exists(assets + "Levels/p1_mode_0_world_1_level_5_lines.txt.le"));
    ASSERT_FALSE(std::filesystem::exists(assets + "Levels/p1_mode_0_world_1_level_6_lines.txt.le"));
    LaunchStoryLevel(1, 5, 3);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateGame));
    ASSERT_NE(gLevel, nullptr);

    // Reaching its exit ends the run on the level-end page of the level just played.
    gLevel->mExitPortal->mPlayersThrough = kExitPortalReached;
    RunGameFrames(2);
    EXPECT_EQ(gUI->mShowLevelEnd, 1);
    EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(gUI->mLevel, 5);

    gUI->mShowLevelEnd = 0;
    gUI->mGameType = 0;
    GameShutdown();
}
