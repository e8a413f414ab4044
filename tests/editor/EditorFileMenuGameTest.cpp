// The drawing page's file menu and press actions in the whole game, over one
// of the player's own levels opened in the editor with Backspace: Delete
// removes the selected shape, Home opens the file menu, Space on "Save"
// writes the level anew, "Copy" then "Paste" reload it through the level
// loader from the copy slot; Delete held in the Liquids column erases the
// liquid round the cursor.

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "world/GameObject.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/UIState.h"

#include "support/BootedGame.h"
#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/FreshProcess.h"
#include "support/ShapeDrawingWorld.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int32_t kOwnLevelId = 1;
constexpr int32_t kCoconut = 0;
constexpr float kGroundTop = 10.0f;
// The editor's cursor starts at (50, 25): the block stands under it, the
// ground and the hero far from it.
constexpr float kBlockX = 50.0f;
constexpr float kBlockY = 25.0f;

bool StartOwnLevel()
{
    SaveUserLevel(kOwnLevelId, kCoconut, {{kCoconut, 190.0f, kGroundTop + 2.0f}}, [] {
        AddCornerShape(ShapeDrawingWorld::DenseRectangle(150.0f, 2.0f, 230.0f, kGroundTop));
        AddCornerShape(ShapeDrawingWorld::DenseRectangle(kBlockX - 2.0f, kBlockY - 2.0f, kBlockX + 2.0f, kBlockY + 2.0f));
    });
    gUI->mPlayMode = 0;
    // The world the level menu would have chosen.
    gCurrentWorld = gUI->mWorlds[0];
    return StartSelectedLevel(kOwnLevelId);
}

EditorPage_Static* OpenEditor(TestInputSource& keys)
{
    // The pointer rests at the window's centre, over the editor's cursor.
    keys.SetMouse(kWindowWidth / 2, kWindowHeight / 2, 0);
    HoldKeys(keys, {SDL_SCANCODE_BACKSPACE}, 1);
    RunGameFrames(2);
    return gEditor->mActive ? gEditor->StaticPage() : nullptr;
}

// A drawn shape of the level whose centre lies within the distance of the point.
bool ShapeNear(float x, float y, float distance)
{
    for (const GameObject* object : gLevel->mObjects)
    {
        if (object->mObjectKind == kObjectKindMesh && std::fabs(object->mPosition.x - x) < distance &&
            std::fabs(object->mPosition.y - y) < distance)
        {
            return true;
        }
    }
    return false;
}

void PressDpadDown(VirtualPad& pad)
{
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    RunGameFrames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    RunGameFrames(12);
}

// The bytes of the own level's container, where the level loader reads it.
std::string OwnLevelContainer()
{
    const LevelFileNames names = GetLevelFileNames(kOwnLevelId, false);
    const FileSystem* files = FileSystem::Instance();
    const std::string root = names.mContainerInAssets ? files->GetAssetsPath() : files->GetUserPath();
    std::ifstream in(root + names.mContainerPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PressKey(TestInputSource& keys, int scancode)
{
    HoldKeys(keys, {scancode}, 1);
    RunGameFrames(1);
}
} // namespace

namespace
{
void SaveCopyAndPasteThroughTheFileMenu()
{
    // What the game writes goes to a user root of its own.
    ScopedUserRoot user;
    BootedGame game;
    ASSERT_TRUE(StartOwnLevel());
    RunGameFrames(30);
    const size_t written = LevelFileObjectCount();
    ASSERT_TRUE(ShapeNear(kBlockX, kBlockY, 1.0f));
    EditorPage_Static* page = OpenEditor(game.keys);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(gEditor->mSelected, nullptr);

    // Delete removes the selected shape: the block under the cursor.
    PressKey(game.keys, SDL_SCANCODE_DELETE);
    ASSERT_FALSE(ShapeNear(kBlockX, kBlockY, 1.0f));
    const size_t edited = LevelFileObjectCount();
    ASSERT_EQ(edited, written - 1);

    // Home opens the file menu on "Save"; Space saves: the level's files
    // under the user root are written anew.
    const std::string before = OwnLevelContainer();
    ASSERT_FALSE(before.empty());
    PressKey(game.keys, SDL_SCANCODE_HOME);
    ASSERT_EQ(page->mFileMenuRow, 0);
    HoldKeys(game.keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(20, [] { return gLevel->mSaveRequest == 0; }), 20) << "the save sequence ends";
    RunGameFrames(3);
    EXPECT_EQ(page->mFileMenuRow, 0) << "the menu stays open";
    const std::string saved = OwnLevelContainer();
    EXPECT_FALSE(saved.empty());
    EXPECT_NE(saved, before) << "the save wrote the edited level";

    VirtualPad pad;
    if (!pad.Attached())
    {
        GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
    }
    RunGameFrames(2);
    // Down twice to "Copy"; Space copies.
    PressDpadDown(pad);
    PressDpadDown(pad);
    ASSERT_EQ(page->mFileMenuRow, 2);
    HoldKeys(game.keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(20, [] { return gLevel->mCopyRequest == 0 && gLevel->mSaveRequest == 0; }), 20);
    RunGameFrames(3);
    // Down to "Paste"; Space reloads the level from the copy.
    PressDpadDown(pad);
    ASSERT_EQ(page->mFileMenuRow, 3);
    HoldKeys(game.keys, {SDL_SCANCODE_SPACE}, 1);
    ASSERT_LE(RunUntil(20, [] { return gLevel != nullptr && gLevel->mPasteRequest == 0; }), 20);
    RunGameFrames(5);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(gCurrentLevelId, kOwnLevelId);
    EXPECT_EQ(LevelFileObjectCount(), edited) << "the copy holds the edited level";
    EXPECT_FALSE(ShapeNear(kBlockX, kBlockY, 1.0f));
    EXPECT_TRUE(ShapeNear(190.0f, 6.0f, 1.0f)) << "the ground stays";
    pad.Detach();

    // Started afresh, the loader reads the saved level.
    ASSERT_TRUE(StartSelectedLevel(kOwnLevelId));
    RunGameFrames(5);
    EXPECT_EQ(LevelFileObjectCount(), edited);
    EXPECT_FALSE(ShapeNear(kBlockX, kBlockY, 1.0f));
}

} // namespace

namespace
{
void EraseLiquidRoundTheCursor()
{
    // What the game writes goes to a user root of its own.
    ScopedUserRoot user;
    BootedGame game;
    ASSERT_TRUE(StartOwnLevel());
    RunGameFrames(30);
    EditorPage_Static* page = OpenEditor(game.keys);
    ASSERT_NE(page, nullptr);

    // The Liquids column is chosen with the mouse on its cell.
    const int x = static_cast<int>(page->mToolPaletteOrigin.x + 3 * page->mPaletteCellPitch + 10.0f);
    const int y = static_cast<int>(page->mToolPaletteOrigin.y + 10.0f);
    game.keys.SetMouse(x, y, kMouseLeftMask);
    RunGameFrames(1);
    game.keys.SetMouse(x, y, 0);
    RunGameFrames(1);
    ASSERT_EQ(page->mCategory, kCategoryLiquids);

    double amounts[4] = {};
    int32_t cells[4] = {};
    const auto waterCells = [&] {
        EXPECT_TRUE(gWaterGrib->LiquidTotals(amounts, cells));
        return cells[0];
    };
    // Water poured in a square round the cursor, and more far from it.
    const Vector4 cursor = gEditor->mCamera->mPosition;
    const Vector4 far = VectorSet(cursor.x + 30.0f, cursor.y, 0.0f, 0.0f);
    ASSERT_TRUE(gWaterGrib->AddFluid(0, Vector4{}, VectorSet(cursor.x, cursor.y, 0.0f, 0.0f), 2, 0.5f));
    const int32_t nearCells = waterCells();
    ASSERT_TRUE(gWaterGrib->AddFluid(0, Vector4{}, far, 2, 0.5f));
    const int32_t allCells = waterCells();
    ASSERT_GT(nearCells, 0);
    ASSERT_GT(allCells, nearCells);

    HoldKeys(game.keys, {SDL_SCANCODE_DELETE}, 1);
    EXPECT_EQ(waterCells(), allCells - nearCells) << "the cells round the cursor are cleared, the far ones kept";

    // Away from the grid (left of and below the level) the erase finds no
    // cell and changes nothing.
    ASSERT_LE(RunUntil(900,
                       [&] {
                           game.keys.SetKey(SDL_SCANCODE_LEFT, true);
                           game.keys.SetKey(SDL_SCANCODE_DOWN, true);
                           const Vector4 at = gEditor->mCamera->mPosition;
                           return at.x < -10.0f && at.y < -10.0f;
                       }),
              900);
    game.keys.ReleaseAll();
    RunGameFrames(2);
    const int32_t before = waterCells();
    HoldKeys(game.keys, {SDL_SCANCODE_DELETE}, 10);
    EXPECT_EQ(waterCells(), before);
    EXPECT_TRUE(gEditor->mActive);
}

} // namespace

TEST(EditorFileMenuGame, SaveWritesTheLevelAndCopyThenPasteReloadsItFromTheCopySlot)
{
    // A process of its own: the user root and the globals the game sets
    // are its own.
    RunInFreshProcess([] { SaveCopyAndPasteThroughTheFileMenu(); });
}

TEST(EditorFileMenuGame, RemoveHeldInTheLiquidsColumnErasesAroundTheCursorOnly)
{
    // A process of its own: the user root and the globals the game sets
    // are its own.
    RunInFreshProcess([] { EraseLiquidRoundTheCursor(); });
}
