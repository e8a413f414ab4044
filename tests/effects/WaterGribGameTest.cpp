// Water in a running level: poured through the grid's lock as a brush
// pours it, it falls, comes to rest on the level's ground and spreads through the production
// frame's passes, shows on screen where it lies, and the frames that move it
// allocate nothing, even after a pass that leaves the texture units clamped.

#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "game/Game.h"
#include "effects/WaterGrib.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
struct Spread
{
    double total = 0.0;
    double meanRow = 0.0;
    int left = 1 << 20;
    int right = -1;
    int lowest = 1 << 20;
    int inSolid = 0;
    int solid = 0;
    int solidUnder = 0; // solid cells right under the water
};

// Where the water lies, read back from S3 and the obstacle image the passes used.
Spread Measure()
{
    std::vector<float> s3(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight * 4);
    std::vector<float> hard(s3.size());
    glBindTexture(GL_TEXTURE_2D, gWaterGrib->mStateTex[3]->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, s3.data());
    glBindTexture(GL_TEXTURE_2D, gWaterGrib->mObstacleTex[gWaterGrib->mObstaclePrev]->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, hard.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    Spread s;
    double rows = 0.0;
    for (int y = 0; y < kWaterGribHeight; ++y)
    {
        for (int x = 0; x < kWaterGribWidth; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * kWaterGribWidth + x) * 4;
            const float amount = s3[i + 2];
            s.solid += hard[i + 3] > 0.5f ? 1 : 0;
            if (amount > 0.0f && y > 0 && hard[i + 3 - 4 * kWaterGribWidth] > 0.5f)
            {
                ++s.solidUnder;
            }
            if (!(amount > 0.0f))
            {
                continue;
            }
            s.total += amount;
            rows += amount * y;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.lowest = std::min(s.lowest, y);
            s.inSolid += hard[i + 3] > 0.5f ? 1 : 0;
        }
    }
    s.meanRow = s.total > 0.0 ? rows / s.total : 0.0;
    return s;
}

// Pixels of the window (bottom row first) in the square around (x, y from
// the top) that turned bluer than they were by a clear margin.
int BluerAround(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int x, int y, int box)
{
    int count = 0;
    for (int row = kWindowHeight - 1 - y - box; row <= kWindowHeight - 1 - y + box; ++row)
    {
        for (int column = x - box; column <= x + box; ++column)
        {
            if (row < 0 || row >= kWindowHeight || column < 0 || column >= kWindowWidth)
            {
                continue;
            }
            const uint32_t p = before[static_cast<size_t>(row) * kWindowWidth + column];
            const uint32_t q = after[static_cast<size_t>(row) * kWindowWidth + column];
            const int blueGain = static_cast<int>((q >> 16) & 0xFF) - static_cast<int>((p >> 16) & 0xFF);
            const int redGain = static_cast<int>(q & 0xFF) - static_cast<int>(p & 0xFF);
            count += blueGain - redGain > 40 ? 1 : 0;
        }
    }
    return count;
}
} // namespace

TEST(WaterGribGame, PouredWaterFallsSpreadsShowsOnScreenAndAllocatesNothing)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_NE(gWaterGrib, nullptr) << "made at start-up";
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(60);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const std::vector<uint32_t> dry = RunFrameAndReadWindow();

    // A block of water above the hero, poured as a brush pours it.
    const int cx = static_cast<int>(hero->mPosition.x / gWaterGrib->mCellSize);
    const int cy = static_cast<int>((hero->mPosition.y + 8.0f) / gWaterGrib->mCellSize);
    ASSERT_GE(cx, 30);
    ASSERT_LT(cy, kWaterGribHeight - 8);
    // A brush marks the level as holding liquid, then writes the cells.
    gLevel->mHasLiquid = 1;
    LockWaterGribTextures(nullptr, false);
    ASSERT_TRUE(gWaterGrib->HasImages());
    for (int y = cy; y < cy + 6; ++y)
    {
        for (int x = cx - 3; x < cx + 3; ++x)
        {
            SetTexelHalf4(gWaterGrib->mAmountTex, x, y, VectorSet(0.5f, 0.5f, 1.0f, 0.0f));
            SetTexelHalf4(gWaterGrib->mKindTex, x, y, VectorSet(0.0f, 0.0f, 100.1f, 1.0f));
        }
    }
    UnlockWaterGribTextures(false);
    // The cells it may reach: down to the grid's floor and 30 cells aside.
    gWaterGrib->MarkDirty(cx - 30, cy + 6);
    gWaterGrib->MarkDirty(cx + 30, 0);
    const Spread poured = Measure();
    ASSERT_NEAR(poured.total, 36.0, 1e-3);

    RunGameFrames(90);
    const Spread settled = Measure();
    EXPECT_NEAR(settled.total, poured.total, poured.total * 0.01) << "no water is lost or made";
    EXPECT_LT(settled.meanRow, poured.meanRow - 6.0) << "it fell";
    EXPECT_GT(settled.right - settled.left, 8) << "it spread";
    EXPECT_GE(settled.lowest, 0);
    EXPECT_EQ(settled.inSolid, 0) << "never inside an obstacle";
    EXPECT_GT(settled.solid, 1000) << "the level's ground is in the obstacle image";
    EXPECT_GT(settled.solidUnder, 8) << "it rests on the ground";
    // The level's ground shape is in the obstacle image at its own rows and
    // columns: solid at its position, open well above it and at the row
    // mirrored about the grid's middle.
    {
        std::vector<float> hard(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight * 4);
        glBindTexture(GL_TEXTURE_2D, gWaterGrib->mObstacleTex[gWaterGrib->mObstaclePrev]->mName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, hard.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        auto solid = [&](int x, int y) { return hard[(static_cast<size_t>(y) * kWaterGribWidth + x) * 4 + 3] > 0.5f; };
        const GameObject* ground = gLevel->mObjects.front();
        ASSERT_EQ(ground->mMeshType, 1);
        const int gx = static_cast<int>(ground->mPosition.x / gWaterGrib->mCellSize);
        const int gy = static_cast<int>(ground->mPosition.y / gWaterGrib->mCellSize);
        EXPECT_TRUE(solid(gx, gy)) << "cell " << gx << ", " << gy;
        EXPECT_FALSE(solid(gx, gy + 40)) << "20 units above the ground";
        EXPECT_FALSE(solid(gx, kWaterGribHeight - 1 - gy)) << "not mirrored";
    }


    // Where it lies, the screen turns to water.
    const Vector4 at = VectorSet((settled.left + settled.right + 1) * 0.25f,
                                 static_cast<float>(settled.lowest + 1) * gWaterGrib->mCellSize, 0.0f, 0.0f);
    const std::vector<uint32_t> wet = RunFrameAndReadWindow();
    const Vector4 screen = gShaderPipe->GetCamera()->WorldToScreen(at);
    EXPECT_GT(BluerAround(dry, wet, static_cast<int>(screen.x), static_cast<int>(screen.y), 12), 20)
        << "at " << screen.x << ", " << screen.y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Warm frames with moving water allocate nothing.
    AllocationWatch watch(true);
    RunGameFrames(30);
    EXPECT_EQ(watch.Count(), 0) << "frames with liquid allocated" << watch.Sources();

    // A pass that leaves every unit clamped changes neither the liquid's
    // sampling nor its passes' shaders: the next frame builds none anew (the
    // driver allocates for every shader it builds) and moves the water alike.
    const Spread warm = Measure();
    for (uint32_t unit = 0; unit < static_cast<uint32_t>(kGXTextureUnits); ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, 3);
        gGX.SetSamplerState(unit, kSamplerAddressV, 3);
    }
    AllocationWatch clampedWatch(true);
    RunGameFrames(1);
    EXPECT_EQ(clampedWatch.Count(), 0) << "a frame after a clamping pass built a shader" << clampedWatch.Sources();
    EXPECT_NEAR(Measure().total, warm.total, warm.total * 0.01);
    GameShutdown();
}
