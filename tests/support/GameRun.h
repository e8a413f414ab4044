#pragma once

#include "core/math/Vector4.h"
#include "core/tables/MaterialTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Whole-game runs: the game on a test clock that moves only when the test
// moves it, driven frame by frame through the production frame loop.

// The test clock's reading, in milliseconds.
extern uint64_t gGameTestTicks;
uint64_t GameTestClock();

// Puts the test clock in, starts the game and runs its first frame, which
// leaves the boot for the front end. The window events of start-up are
// dropped first.
void BootToFrontEnd();
// Runs count frames of the loop, each the given milliseconds after the last;
// a frame that ends the loop fails the test.
void RunGameFrames(int count, uint64_t milliseconds = 16);
// Runs frames until done() holds after one, at most limit of them; the
// number of frames run, or limit + 1 when it never held.
int32_t RunUntil(int32_t limit, const std::function<bool()>& done);
// Runs frames until the running level's title has come in and stopped
// pulsing: its pictures (in both font sizes) are made in its first frames,
// which a check of frames that allocate nothing must not watch.
void RunGameFramesPastTheLevelTitle();
// Starts the level of the front end's selection (players, mode, world,
// level) under the play mode and game type the caller set, and switches to
// the game state, whose first frame runs the level's camera intro. The test
// levels sit in story slots whose own launch rules they are not played by;
// launches under those rules go through UI::LaunchLevel. False when the
// level could not be read.
bool StartSelectedLevel(int32_t levelId);
// From the menus (the front end asked for first when another state runs),
// starts the level of a world for one player in the first mode and game type
// 0, the world chosen as the world page chooses it and the game's generator
// at 1: a play that starts alike every time. False when the menus still held
// a level or the level could not be read.
bool StartLevelFromTheMenus(int32_t world, int32_t level);
// Starts a story level of the first mode for one player in the given game
// type (the play mode as set) and runs 40 frames of it.
void LaunchStoryLevel(int32_t world, int32_t level, int32_t gameType);
// The test window, and its clear colour while a level plays (bytes r, g, b, a
// in memory).
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr uint32_t kPlayingClearRed = 0xFF0000FFu;
// Runs one production frame and reads the window as that frame presented
// it: nothing is updated or drawn a second time.
std::vector<uint32_t> RunFrameAndReadWindow(uint64_t milliseconds = 16);
// Draws the game state's frame again and reads the window's back buffer,
// the bottom row first, before anything swaps it. Only for one frame drawn
// twice with a single change between (shown against hidden); what the game
// shows is read with RunFrameAndReadWindow.
std::vector<uint32_t> RenderAndReadWindow();
// The same for the current state (the menus too), over a window cleared black.
std::vector<uint32_t> RenderStateAndReadWindow();
// The pixels of two window readings whose colours differ (alpha aside).
int32_t DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
// The texts the last frame put on the screen (each once, in no set order),
// as the text manager's cache kept them for that frame.
std::vector<std::string> TextsDrawnLastFrame();
class Camera;
class GameObject;
class GO_Mesh;
// The window pixel that shows a point of the level's play plane through the
// camera, and whether that point is in the window at all.
struct WindowPixel
{
    bool inside = false;
    uint32_t value = 0;
};
// A point of another plane than the play plane gives its depth.
WindowPixel PixelAt(const std::vector<uint32_t>& pixels, const Camera& camera, float x, float y, float z = 0.0f);
// The running level's drawn shape of the UID, or null.
GO_Mesh* MeshByUid(int32_t uid);
// The discs a character with a body keeps in the level (they never go into
// the level file).
bool IsCharacterDisc(const GameObject* object);
// The running level's objects without the characters' discs: what its file made.
size_t LevelFileObjectCount();
// Writes a level of the player's own (id above 0) through the game's level
// writer: a character of each type at start points 0, 1, ... (-1 leaves the
// point empty) and the level's start character.
void SaveUserLevel(int32_t id, int32_t startCharacter, const std::vector<int32_t>& characterTypes);
// The same with each character's feet where given, and the level's shapes
// entered by addShapes (while the level is the current one) before it is
// written.
struct LevelStart
{
    int32_t type;
    float x;
    float y;
};
void SaveUserLevel(int32_t id, int32_t startCharacter, const std::vector<LevelStart>& starts,
                   const std::function<void()>& addShapes);
// A loose square of the half size with its centre at (x, y), a body of the
// mass, entered as the editor enters a drawn shape; for addShapes. Null
// when the editor refused it.
GO_Mesh* AddLooseSquare(float x, float y, float half, float mass, int32_t material);
// A static shape drawn through its corners only, entered as the editor
// enters a drawn shape; for addShapes.
void AddCornerShape(std::initializer_list<Vector4> corners, int32_t material = kMaterialEarth);
// The same through every point of an outline (a dense one keeps every grid
// cell its edges cross holding outline points).
void AddCornerShape(const std::vector<Vector4>& corners, int32_t material = kMaterialEarth);
