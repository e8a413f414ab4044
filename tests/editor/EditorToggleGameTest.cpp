// The editor's toggle in the whole game: Backspace on the injected keyboard
// opens the editor over one of the player's own levels, with its camera
// drawing and the level held still, and closes it again with the game's
// camera back; in a story level the same presses change nothing.

#include "characters/GO_Character.h"
#include "editor/Editor.h"
#include "editor/EditorPage.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"
#include "core/tables/Globals.h"
#include "world/UIState.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/ShapeDrawingWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32_t kOwnLevelId = 1;
constexpr int32_t kCoconut = 0;
// Far from where the editor's camera starts (50, 25), so that the two
// cameras show different parts of the level.
constexpr float kGroundLeft = 150.0f;
constexpr float kGroundRight = 230.0f;
constexpr float kGroundTop = 10.0f;
constexpr float kHeroX = 190.0f;

void SaveOwnLevel()
{
    SaveUserLevel(kOwnLevelId, kCoconut, {{kCoconut, kHeroX, kGroundTop + 2.0f}}, [] {
        AddCornerShape(ShapeDrawingWorld::DenseRectangle(kGroundLeft, 2.0f, kGroundRight, kGroundTop));
    });
}

// The player's own level, written and started from the front end.
bool StartOwnLevel()
{
    SaveOwnLevel();
    gUI->mPlayMode = 0;
    return StartSelectedLevel(kOwnLevelId);
}

GO_Character* Hero()
{
    return gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}
} // namespace

TEST(EditorToggleGame, BackspaceOpensTheEditorOverAnOwnLevelAndClosesItWithTheGameCameraBack)
{
    BootedGame game;
    ASSERT_TRUE(StartOwnLevel());
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gCurrentLevelId, kOwnLevelId);
    GO_Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_LE(RunUntil(240, [&] { return hero->mOnGround != 0; }), 240)
        << "the hero stands; it is at " << hero->mPosition.x << ", " << hero->mPosition.y << " with "
        << LevelFileObjectCount() << " objects of the level file; editor open " << gEditor->mActive << ", body "
        << (hero->mBody != nullptr ? dBodyIsEnabled(hero->mBody) : -1) << ", player enabled "
        << int(gPlayers[0]->mEnabled) << ", freeze " << gUI->mFreezeTimer << ", gravity " << gGravityScale;
    RunGameFrames(30);
    Camera* gameCamera = gShaderPipe->GetCamera();
    ASSERT_NE(gameCamera, nullptr);
    ASSERT_NE(gameCamera, gEditor->mCamera);
    const std::vector<uint32_t> gameFrame = RunFrameAndReadWindow();

    HoldKeys(game.keys, {SDL_SCANCODE_BACKSPACE}, 1);
    ASSERT_TRUE(gEditor->mActive);
    EXPECT_EQ(gShaderPipe->GetCamera(), gEditor->mCamera);
    EXPECT_EQ(gEditor->mSavedCamera, gameCamera);
    EXPECT_EQ(gEditor->mCurrentPage, gEditor->mPages[u"Static Editor"]);
    EXPECT_EQ(gPlayers[0]->mEnabled, 0) << "the player takes no input while the editor is open";

    // Held still: the arrows that would walk the hero move the editor's
    // camera instead, and the hero stays where it stood.
    const Vector4 standing = hero->mPosition;
    const Vector4 editorStart = gEditor->mCamera->mPosition;
    HoldKeys(game.keys, {SDL_SCANCODE_RIGHT}, 20);
    RunGameFrames(10);
    ASSERT_TRUE(gEditor->mActive) << "the toggle is an edge: one held frame opened it once";
    EXPECT_NEAR(hero->mPosition.x, standing.x, 0.1f);
    EXPECT_NEAR(hero->mPosition.y, standing.y, 0.1f);
    EXPECT_GT(gEditor->mCamera->mPosition.x, editorStart.x + 1.0f);

    // The editor's camera looks elsewhere: its frame is another picture.
    const std::vector<uint32_t> editorFrame = RunFrameAndReadWindow();
    EXPECT_GT(DifferentPixels(gameFrame, editorFrame), kWindowWidth * kWindowHeight / 10);

    gLevel->mTimeLeft = 0.5f * gLevel->mLevTime;
    HoldKeys(game.keys, {SDL_SCANCODE_BACKSPACE}, 1);
    EXPECT_FALSE(gEditor->mActive);
    EXPECT_EQ(gShaderPipe->GetCamera(), gameCamera);
    EXPECT_EQ(gEditor->mSavedCamera, nullptr);
    EXPECT_EQ(gEditor->mCurrentPage, nullptr);
    EXPECT_EQ(gPlayers[0]->mEnabled, 1);
    EXPECT_FLOAT_EQ(gLevel->mTimeLeft, gLevel->mLevTime);

    // Played on, the hero walks again.
    const float before = hero->mPosition.x;
    HoldKeys(game.keys, {SDL_SCANCODE_RIGHT}, 40);
    EXPECT_GT(hero->mPosition.x, before + 0.5f);
}

TEST(EditorToggleGame, BackspaceInAStoryLevelLeavesTheEditorClosed)
{
    BootedGame game;
    LaunchStoryLevel(0, 0, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gCurrentLevelId, 0);
    Camera* gameCamera = gShaderPipe->GetCamera();
    const int32_t frames = gEditor->mFrameCount;
    for (int press = 0; press < 2; ++press)
    {
        HoldKeys(game.keys, {SDL_SCANCODE_BACKSPACE}, 1);
        RunGameFrames(2);
        EXPECT_FALSE(gEditor->mActive);
        EXPECT_EQ(gShaderPipe->GetCamera(), gameCamera);
        EXPECT_EQ(gEditor->mCurrentPage, nullptr);
    }
    EXPECT_EQ(gEditor->mFrameCount, frames) << "the editor's frame never ran";
}

TEST(EditorToggleGame, SavingTheLevelHidesTheEditorForItsPictureAndLeavesItOpen)
{
    BootedGame game;
    ASSERT_TRUE(StartOwnLevel());
    RunGameFrames(30);
    ASSERT_NE(gLevel, nullptr);
    Camera* gameCamera = gShaderPipe->GetCamera();
    HoldKeys(game.keys, {SDL_SCANCODE_BACKSPACE}, 1);
    ASSERT_TRUE(gEditor->mActive);
    EditorPage* page = gEditor->mCurrentPage;
    ASSERT_EQ(page, gEditor->mPages[u"Static Editor"]);
    RunGameFrames(5);

    // What the editor's Save Level asks of the level; the game takes the
    // sequence from there, one step a frame.
    gLevel->mSaveRequest = 1;
    int32_t hiddenFrames = 0;
    const int32_t frames = RunUntil(10, [&] {
        if (!gEditor->mActive)
        {
            ++hiddenFrames;
        }
        return gLevel->mSaveRequest == 0;
    });
    ASSERT_LE(frames, 10) << "the save sequence ends";
    EXPECT_GT(hiddenFrames, 0) << "the editor is hidden for the picture";

    RunGameFrames(3);
    EXPECT_TRUE(gEditor->mActive) << "the editor is open again after the save";
    EXPECT_EQ(gShaderPipe->GetCamera(), gEditor->mCamera);
    EXPECT_EQ(gEditor->mCurrentPage, page);
    EXPECT_EQ(gEditor->mSavedCamera, gameCamera);
    EXPECT_EQ(gPlayers[0]->mEnabled, 0) << "the player still takes no input";

    // The toggle still closes it, with the game's camera back.
    HoldKeys(game.keys, {SDL_SCANCODE_BACKSPACE}, 1);
    EXPECT_FALSE(gEditor->mActive);
    EXPECT_EQ(gShaderPipe->GetCamera(), gameCamera);
    EXPECT_EQ(gPlayers[0]->mEnabled, 1);
}
