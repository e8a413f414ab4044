// Pool particles in a running level: spawned near the hero, they draw in
// their layers of the production frame, run out, and the frames that keep
// them allocate nothing.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateGame.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBox = 24; // half the side of the probed square, in pixels

// The frame copy the liquid pass refracts: the level's first layers with
// pools 0 and 1 over them.
std::vector<uint32_t> ReadFrameCopy()
{
    const Texture* copy = gShaderPipe->mFrameCopy;
    std::vector<uint32_t> pixels(static_cast<size_t>(copy->mWidth) * copy->mHeight);
    glBindTexture(GL_TEXTURE_2D, copy->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Texels of the square around (x, y from the top) whose colour moved by more
// than the tolerance on some channel. Both images hold the bottom row first.
int ChangedAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height, int x, int y)
{
    int count = 0;
    for (int row = height - 1 - y - kBox; row <= height - 1 - y + kBox; ++row)
    {
        for (int column = x - kBox; column <= x + kBox; ++column)
        {
            if (row < 0 || row >= height || column < 0 || column >= width)
            {
                continue;
            }
            const uint32_t p = a[static_cast<size_t>(row) * width + column];
            const uint32_t q = b[static_cast<size_t>(row) * width + column];
            for (int shift = 0; shift < 24; shift += 8)
            {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 24)
                {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

int LiveRecords()
{
    int live = 0;
    for (const PoolParticle* pool : gParticleManager->mPools)
    {
        for (int i = 0; i < ParticleManager::kPoolSize; ++i)
        {
            live += pool[i].mBirth > 0.0f ? 1 : 0;
        }
    }
    return live;
}

// A behaviour of the shipped file that goes to the pool, with one frame.
int BehaviourOfPool(int pool)
{
    for (int id = 5; id < 100; ++id)
    {
        const ParticleBehavior& b = gParticleManager->mBehaviors[id];
        const int to = b.mOutlineEffect == 0.0f ? 0 : (b.mOutlineEffect == 1.0f ? 1 : 2);
        if (to == pool && b.mTextureCount == 1.0f && b.mColorChange.w > 0.0f)
        {
            return id;
        }
    }
    return -1;
}

PoolParticle* SpawnAt(int id, Vector4 at, float size)
{
    return gParticleManager->AddParticle(id, at, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, size, 0.0f,
                                         VectorSet(0.1f, 1.0f, 0.1f, 1.0f), 1.0f, 1);
}
} // namespace

TEST(ParticlePoolsGame, PoolParticlesDrawInTheirLayersExpireAndAllocateNothing)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gParticleManager, nullptr);
    RunGameFrames(120);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const Camera* camera = gShaderPipe->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The level update keeps the view rectangle with its margin.
    EXPECT_FLOAT_EQ(gLevel->mParticleViewLeft, camera->mViewRect.x - 6.0f);
    EXPECT_FLOAT_EQ(gLevel->mParticleViewTop, camera->mViewRect.w + 6.0f);
    EXPECT_EQ(LiveRecords(), 0);

    // Beside the hero, clear of its picture, which the overlay pass draws
    // over pool 0 and which moves with its animation from draw to draw.
    const float heroX = camera->WorldToScreen(hero->mCentre).x;
    Vector4 at = VectorSet(hero->mPosition.x, hero->mPosition.y + 2.0f, 0.0f, 0.0f);
    while (camera->WorldToScreen(at).x - heroX < hero->mScreenSize * 0.5f + 2.0f * kBox && at.x < hero->mPosition.x + 40.0f)
    {
        at.x += 0.5f;
    }
    const Vector4 screen = camera->WorldToScreen(at);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    ASSERT_GT(x, kBox);
    ASSERT_LT(x, kWindowWidth - kBox);
    ASSERT_GT(y, kBox);
    ASSERT_LT(y, kWindowHeight - kBox);
    const int copyWidth = gShaderPipe->mFrameCopy->mWidth;
    const int copyHeight = gShaderPipe->mFrameCopy->mHeight;
    ASSERT_EQ(copyWidth, kWindowWidth);
    ASSERT_EQ(copyHeight, kWindowHeight);

    // The characters' pictures move on with their clips from draw to draw;
    // kept out of these frames, only the particle differs between them.
    for (GO_Character* c : gCharacters)
    {
        if (c != nullptr)
        {
            c->mVisible = 0;
        }
    }

    // One layer at a time: a frame drawn with only that pool's particle
    // against the same frame without it. The frame is drawn twice on purpose:
    // a production frame between the two would move everything else too.
    for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
    {
        SCOPED_TRACE(testing::Message() << "pool " << pool);
        const int id = BehaviourOfPool(pool);
        ASSERT_GE(id, 0);
        const std::vector<uint32_t> windowBefore = RenderAndReadWindow();
        const std::vector<uint32_t> copyBefore = ReadFrameCopy();
        ASSERT_NE(SpawnAt(id, at, 4.0f / gParticleManager->mBehaviors[id].mStartSize), nullptr);
        const std::vector<uint32_t> windowAfter = RenderAndReadWindow();
        const std::vector<uint32_t> copyAfter = ReadFrameCopy();
        const int inWindow = ChangedAround(windowBefore, windowAfter, kWindowWidth, kWindowHeight, x, y);
        const int inCopy = ChangedAround(copyBefore, copyAfter, copyWidth, copyHeight, x, y);
        const int area = (2 * kBox + 1) * (2 * kBox + 1);
        if (pool < 2)
        {
            // Drawn with the first layers, under what the level draws later.
            EXPECT_GT(inCopy, area / 4);
        }
        else
        {
            // Drawn over the last level layer, after the copy is taken.
            EXPECT_GT(inWindow, area / 4);
            EXPECT_EQ(inCopy, 0);
        }
        // Nothing away from the particle moved.
        EXPECT_EQ(ChangedAround(windowBefore, windowAfter, kWindowWidth, kWindowHeight, x + 300 < kWindowWidth - kBox
                                                                                          ? x + 300
                                                                                          : x - 300,
                                y),
                  0);
        gParticleManager->Clear();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Particles near the hero every frame, in all three pools.
    const int ids[3] = {BehaviourOfPool(0), BehaviourOfPool(1), BehaviourOfPool(2)};
    auto spawnFrames = [&](int frames) {
        for (int f = 0; f < frames; ++f)
        {
            for (int id : ids)
            {
                SpawnAt(id, VectorSet(hero->mPosition.x, hero->mPosition.y + 1.0f, 0.0f, 0.0f), 1.0f);
            }
            RunGameFrames(1);
        }
    };
    spawnFrames(30);
    EXPECT_GT(LiveRecords(), 30);
    AllocationWatch watch(true);
    spawnFrames(300);
    EXPECT_EQ(watch.Count(), 0) << "frames that spawn, sweep and draw pool particles allocated" << watch.Sources();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Left alone they run out: the longest fade, then one more round of the
    // sweep.
    float longest = 0.0f;
    for (int id : ids)
    {
        longest = std::max(longest, 0.2f / gParticleManager->mBehaviors[id].mColorChange.w * 0.1f);
    }
    RunGameFrames(static_cast<int>(longest / 0.016f) + 40);
    EXPECT_EQ(LiveRecords(), 0);

    GameShutdown();
}
