// A generated story level played from the front end draws its shapes: after
// the load every shape is finished (build state 0) and sits in the level's
// second draw list, the one the per-frame vertex upkeep walks, and the
// window shows something other than its clear colour on a shape's rim while
// empty space keeps the clear colour. No GL error is left behind.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "core/game/Game.h"
#include "core/game/StateGame.h"
#include "core/game/StateManager.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr uint32_t kRed = 0xFF0000FFu; // the window's clear while playing: bytes r, g, b, a

// Draws the game state's frame again and reads the window's back buffer
// before anything swaps it.
std::vector<uint32_t> RenderAndReadWindow()
{
    gStateGame->Render();
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

struct WindowPixel
{
    bool inside = false;
    uint32_t value = 0;
};

// The window pixel that shows a point of the level's play plane.
WindowPixel PixelAt(const std::vector<uint32_t>& pixels, const Camera& camera, float x, float y)
{
    const Vector4 screen = camera.WorldToScreen(VectorSet(x, y, 0.0f, 1.0f));
    const int column = static_cast<int>(std::floor(screen.x));
    const int row = kHeight - 1 - static_cast<int>(std::floor(screen.y)); // read rows count from the bottom
    WindowPixel pixel;
    pixel.inside = screen.w > 0.0f && column >= 0 && column < kWidth && row >= 0 && row < kHeight;
    if (pixel.inside)
    {
        pixel.value = pixels[static_cast<size_t>(row) * kWidth + static_cast<size_t>(column)];
    }
    return pixel;
}
} // namespace

TEST(StoryLevelDrawing, ALaunchedLevelFinishesEveryShapeAndDrawsItsRimOverTheClearColour)
{
    GTEST_SKIP() << "Shapes get render buffers, a finishing after the load and GO_Mesh::Draw with the shape "
                    "drawing that is being merged; enable this test with it";

    ScopedUserRoot user;
    BootToFrontEnd();
    // The slope with the box and the decorated shapes, as the level menu launches it.
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(160);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int32_t shapes = 0;
    for (GameObject* object : gLevel->mObjects)
    {
        const auto* mesh = dynamic_cast<const GO_Mesh*>(object);
        if (mesh == nullptr || mesh->mlinepoints.size() < 3)
        {
            continue;
        }
        ++shapes;
        SCOPED_TRACE("UID " + std::to_string(mesh->mUID));
        EXPECT_NE(mesh->mMesh, nullptr);
        EXPECT_EQ(mesh->mRebuildState, 0) << "finished and placed in the draw lists";
        EXPECT_TRUE(mesh->mDrawnShape);
        EXPECT_EQ(std::count(gLevel->mShapeDrawList.begin(), gLevel->mShapeDrawList.end(), object), 1)
            << "in the second draw list once";
        EXPECT_EQ(std::count(gLevel->mDrawList.begin(), gLevel->mDrawList.end(), object), 1);
    }
    EXPECT_EQ(shapes, 13) << "two ground pieces, the slope, the box and nine decorated shapes";

    // The ground's top rim on both sides of the hero, and empty air above it.
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);
    const std::vector<uint32_t> window = RenderAndReadWindow();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const float rimY = StoryLevelLayout::kGroundTop - 0.1f;
    for (const float dx : {-4.0f, -2.0f, 2.0f, 4.0f})
    {
        const WindowPixel rim = PixelAt(window, *camera, hero->mPosition.x + dx, rimY);
        ASSERT_TRUE(rim.inside) << "the ground's rim " << dx << " from the hero is in view";
        EXPECT_NE(rim.value, kRed) << "the ground's rim " << dx << " from the hero is drawn";
    }
    const WindowPixel air = PixelAt(window, *camera, hero->mPosition.x, StoryLevelLayout::kGroundTop + 9.0f);
    ASSERT_TRUE(air.inside);
    EXPECT_EQ(air.value, kRed) << "nothing is drawn in empty air";

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GameShutdown();
}
