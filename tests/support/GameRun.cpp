/*
 * Runs the game for tests on a clock moved by hand and builds small levels for it to play.
 * RunGameFrames moves the clock and steps the production loop; the boot, the waits, the launches
 * and the window capture go through it. BootToFrontEnd comes first, since the launches need the
 * started game's gUI and gStateManager. RenderAndReadWindow and RenderStateAndReadWindow draw
 * again without moving the clock. SaveUserLevel puts a temporary level in gLevel, lets the
 * caller's function enter shapes with AddLooseSquare or AddCornerShape, writes it and leaves
 * gLevel null.
 */
#include "support/GameRun.h"

#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/EditorPage_Static.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/Render.h"
#include "render/Camera.h"
#include "render/TextManager.h"
#include "world/Level.h"
#include "world/UIState.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

uint64_t gGameTestTicks = 5000;

uint64_t GameTestClock()
{
    return gGameTestTicks;
}

void BootToFrontEnd()
{
    // The clock goes in before GameStartup, so a time taken from gTickSource during start-up is
    // already test time.
    gTickSource = GameTestClock;
    GameStartup();
    // SDL_FlushEvents drops only what is already queued, so the pump first fetches what the system
    // still holds.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    RunGameFrames(1);
}

// The condition is tested after a frame, never before one, so a condition that already holds still
// costs a frame and returns 1. With a limit of 0 no frame runs and the result is 1, which is limit
// + 1.
int32_t RunUntil(int32_t limit, const std::function<bool()>& done)
{
    for (int32_t frame = 1; frame <= limit; ++frame)
    {
        RunGameFrames(1);
        if (done())
        {
            return frame;
        }
    }
    return limit + 1;
}

void RunGameFramesPastTheLevelTitle()
{
    // The title shows from 1.2 s after the intro and pulses until 2.5 s.
    constexpr float kTitleSettled = 2.6f;
    const int32_t frames = RunUntil(600, [] {
        // A missing level or UI state ends the wait too, so the lambda never reads through null.
        // With an intro of 3 s the wait ends once mClock passes 5.6; the limit of 600 frames at 16
        // ms allows 9.6 s of test time.
        return gLevel == nullptr || gUIState == nullptr ||
               gLevel->mClock - static_cast<float>(gUIState->mLevelIntro) > kTitleSettled;
    });
    ASSERT_LE(frames, 600) << "the level's clock did not reach its title's end";
}

void RunGameFrames(int count, uint64_t milliseconds)
{
    for (int i = 0; i < count; ++i)
    {
        // The clock moves before the frame, so the frame already sees its new time: 40 frames at
        // 16 ms add 640 ms.
        gGameTestTicks += milliseconds;
        // ASSERT_TRUE returns from this function alone; a caller such as RunUntil carries on after
        // the failure.
        ASSERT_TRUE(GameRunFrame()) << "the loop ended in frame " << i;
    }
}

void LaunchStoryLevel(int32_t world, int32_t level, int32_t gameType)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = world;
    gUI->mLevel = level;
    gUI->mGameType = gameType;
    ASSERT_TRUE(StartSelectedLevel(0));
    RunGameFrames(40);
}

bool StartLevelFromTheMenus(int32_t world, int32_t level)
{
    if (gStateManager->mCurrent != gStateManager->GetState(kStateFrontEnd))
    {
        gStateManager->RequestState(kStateFrontEnd);
        // RequestState only asks for the change; this frame lets the manager act on it before
        // gLevel is looked at.
        RunGameFrames(1);
    }
    if (gLevel != nullptr)
    {
        return false;
    }
    gUI->mWorldId = world;
    gCurrentWorld = gUI->mWorlds[world];
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = world;
    gUI->mLevel = level;
    gUI->mGameType = 0;
    // Set after the frame that may have run above, so random numbers drawn there cannot shift the
    // sequence the level starts from.
    gRandomState = 1;
    return StartSelectedLevel(0);
}

bool StartSelectedLevel(int32_t levelId)
{
    gUI->mSpaceLevel = 0;
    gGravityScale = 1.0f;
    if (!gUI->LoadSelectedLevel(levelId))
    {
        // On failure no state is requested, so the state that was running stays.
        return false;
    }
    gUI->mLaunching = 0;
    // The switch is only requested here; the caller must run frames for the level to start, as
    // LaunchStoryLevel does.
    gStateManager->RequestState(kStateGame);
    return true;
}

namespace
{
// Framebuffer 0 is the window itself, bound in case an offscreen one was left for reading. Four
// bytes a pixel fill one uint32_t, and a row of 1280 * 4 bytes needs no padding. It must run
// before a swap, after which the back buffer's contents are undefined.
std::vector<uint32_t> ReadWindow()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
} // namespace

std::vector<uint32_t> RunFrameAndReadWindow(uint64_t milliseconds)
{
    std::vector<uint32_t> pixels;
    gRender->CaptureNextFrame(&pixels);
    RunGameFrames(1, milliseconds);
    // Takes the pointer back before the local vector is handed to the caller, so the renderer is
    // not left with its address.
    gRender->CaptureNextFrame(nullptr);
    EXPECT_EQ(pixels.size(), static_cast<size_t>(kWindowWidth) * kWindowHeight) << "the frame was presented";
    return pixels;
}

std::vector<uint32_t> RenderAndReadWindow()
{
    gStateGame->Render();
    return ReadWindow();
}

std::vector<uint32_t> RenderStateAndReadWindow()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Depth is cleared as well, or values left by the previous frame could hide parts of this
    // drawing.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gStateManager->Render();
    return ReadWindow();
}

int32_t DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int32_t count = 0;
    // Only the length both readings share is compared, so an empty reading gives 0 differences.
    // The mask drops the alpha byte: 0xFF0000FF and 0x000000FF count as equal.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        count += (a[i] & 0x00FFFFFFu) != (b[i] & 0x00FFFFFFu) ? 1 : 0;
    }
    return count;
}

std::vector<std::string> TextsDrawnLastFrame()
{
    std::vector<std::string> texts;
    if (gTextManager == nullptr)
    {
        return texts;
    }
    for (const TextCacheSlot& slot : gTextManager->mCache)
    {
        if (slot.mDrawn != 0 && slot.mCurrent.mText[0] != 0)
        {
            char narrow[kTextCapacity];
            NarrowString(narrow, slot.mCurrent.mText);
            texts.emplace_back(narrow);
        }
    }
    return texts;
}

WindowPixel PixelAt(const std::vector<uint32_t>& pixels, const Camera& camera, float x, float y, float z)
{
    const Vector4 screen = camera.WorldToScreen(VectorSet(x, y, z, 1.0f));
    // Floor, not a plain cast: -0.4 would be cut to column 0 and pass as inside, while floor gives
    // -1.
    const int column = static_cast<int>(std::floor(screen.x));
    const int row = kWindowHeight - 1 - static_cast<int>(std::floor(screen.y)); // read rows count from the bottom
    WindowPixel pixel;
    // A w of 0 or less means the point is not in front of the camera. Outside the window the value
    // stays 0, so callers look at inside first.
    pixel.inside = screen.w > 0.0f && column >= 0 && column < kWindowWidth && row >= 0 && row < kWindowHeight;
    if (pixel.inside)
    {
        pixel.value = pixels[static_cast<size_t>(row) * kWindowWidth + static_cast<size_t>(column)];
    }
    return pixel;
}

GO_Mesh* MeshByUid(int32_t uid)
{
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mUID == uid)
        {
            // The search ends at the first object with the UID; when that is no GO_Mesh the cast
            // gives null.
            return dynamic_cast<GO_Mesh*>(object);
        }
    }
    return nullptr;
}

void SaveUserLevel(int32_t id, int32_t startCharacter, const std::vector<int32_t>& characterTypes)
{
    std::vector<LevelStart> starts;
    for (size_t slot = 0; slot < characterTypes.size(); ++slot)
    {
        // Slot 2 stands at x = 30 + 10 * 2 = 50, y = 20. A type of -1 is passed on too, so that
        // later slots keep their numbers.
        starts.push_back({characterTypes[slot], 30.0f + 10.0f * static_cast<float>(slot), 20.0f});
    }
    SaveUserLevel(id, startCharacter, starts, [] {});
}

void SaveUserLevel(int32_t id, int32_t startCharacter, const std::vector<LevelStart>& starts,
                   const std::function<void()>& addShapes)
{
    gCurrentLevelId = id;
    // Call this with no level running: gLevel is replaced here and null at the end, while
    // gCurrentLevelId keeps the new id. The level must be in place before addShapes runs, because
    // shapes are entered into the current one.
    gLevel = new Level();
    gLevel->mExitPortal = new Portal();
    gLevel->mStartCharacter = startCharacter;
    addShapes();
    // The level saves every character in the slots; the slots may still
    // name the characters of a level played by an earlier start in this
    // run (a start clears them only once its set-up runs), which must not
    // be saved into this level. They are put back afterwards untouched.
    GO_Character* earlier[kMaxCharacters];
    std::copy(std::begin(gCharacters), std::end(gCharacters), earlier);
    std::fill(std::begin(gCharacters), std::end(gCharacters), nullptr);
    // Starts beyond kMaxCharacters are dropped, which keeps the writes inside gCharacters.
    for (size_t slot = 0; slot < starts.size() && slot < static_cast<size_t>(kMaxCharacters); ++slot)
    {
        if (starts[slot].type < 0)
        {
            continue;
        }
        auto* character = new GO_Character(starts[slot].type, static_cast<int32_t>(slot), false);
        character->mPosition = VectorSet(starts[slot].x, starts[slot].y, 0.0f, 0.0f);
        gCharacters[slot] = character;
    }
    gLevel->Save();
    // The temporary characters go while gLevel still exists, since a character can keep discs in
    // it. Deleting an empty slot does nothing.
    for (GO_Character*& character : gCharacters)
    {
        delete character;
        character = nullptr;
    }
    std::copy(std::begin(earlier), std::end(earlier), gCharacters);
    delete gLevel;
    gLevel = nullptr;
}

bool IsCharacterDisc(const GameObject* object)
{
    return object != nullptr && object->mCharacterMeshMark != 0;
}

size_t LevelFileObjectCount()
{
    size_t count = 0;
    for (const GameObject* object : gLevel->mObjects)
    {
        count += IsCharacterDisc(object) ? 0 : 1;
    }
    return count;
}

GO_Mesh* AddLooseSquare(float x, float y, float half, float mass, int32_t material)
{
    EditorPage_Static page;
    std::vector<LinePoint*> path;
    // The corners follow one another around the square: half 2 at (10, 5) gives (8, 3), (12, 3),
    // (12, 7), (8, 7). Another order would make the edges cross.
    for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = VectorSet(x + dx, y + dy, 0.0f, 0.0f);
        path.push_back(point);
    }
    GO_Mesh* mesh = page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, material, -1);
    FreeLinePoints(path);
    if (mesh != nullptr)
    {
        // The level file's mass makes it a body.
        mesh->mMass = mass;
        mesh->mPhysicsKind = 0;
    }
    return mesh;
}

void AddCornerShape(std::initializer_list<Vector4> corners, int32_t material)
{
    // The explicit vector picks the other overload; passing corners on as it is would call this
    // one again without end.
    AddCornerShape(std::vector<Vector4>(corners), material);
}

void AddCornerShape(const std::vector<Vector4>& corners, int32_t material)
{
    EditorPage_Static page;
    std::vector<LinePoint*> path;
    for (const Vector4& corner : corners)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = corner;
        path.push_back(point);
    }
    ASSERT_NE(page.CreateLineObject(path, nullptr, kMeshStatic, 4.0f, material, -1), nullptr);
}
