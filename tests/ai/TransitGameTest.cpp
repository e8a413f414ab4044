// The star powers in the running game, on the generated transit level: a
// kiwi travels as a cloud the keyboard steers and is set down where its
// carrier ends; a cherry digs a tunnel through the mound, one cut a frame.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;

// The generated transit level, launched for one player on the keyboard.
GO_Character* LaunchTransitLevel(TestInputSource& keys)
{
    SetInputSource(&keys);
    BootToFrontEnd();
    LaunchStoryLevel(kTransitLevelWorld, kTransitLevelIndex, 0);
    RunGameFrames(40);
    return gLevel != nullptr && gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
}
} // namespace

TEST(TransitGame, AKiwiWithStarPowerTravelsAsACloudTheKeysSteerAndLandsWhereItsCarrierEnds)
{
    ScopedUserRoot user;
    TestInputSource keys;
    GO_Character* kiwi = LaunchTransitLevel(keys);
    ASSERT_NE(kiwi, nullptr);
    ASSERT_EQ(kiwi->mType, kKiwi);
    const float startX = kiwi->mCentre.x;

    // As the star-power pickup grants a kiwi its power.
    kiwi->UpdateTransit(-5.0f, nullptr);
    ASSERT_NE(kiwi->mTransitCarrier, nullptr);
    const float width = gLevel->mLevX;
    Vector4 carrierAt = kiwi->mTransitCarrier->mPosition;
    float lowest = carrierAt.y;
    float farthest = carrierAt.x;
    int32_t frames = 0;
    auto watch = [&] {
        ASSERT_GT(kiwi->mHealth, 0.0f);
        if (kiwi->mTransitCarrier == nullptr)
        {
            return;
        }
        carrierAt = kiwi->mTransitCarrier->mPosition;
        EXPECT_GE(carrierAt.x, 0.0f);
        EXPECT_LE(carrierAt.x, width);
        EXPECT_GT(carrierAt.y, kGroundTop - 0.3f) << "it slides on the ground, never into it";
        EXPECT_LT(carrierAt.x, kDigMoundLeft + 0.3f) << "the mound stops it";
        lowest = std::min(lowest, carrierAt.y);
        farthest = std::max(farthest, carrierAt.x);
    };

    // The cloud shows where the kiwi stood, and is gone from there once it
    // has slid away and faded.
    RunGameFrames(4);
    const std::vector<uint32_t> shown = RunFrameAndReadWindow();
    frames = 5;
    const Vector4 start = kiwi->mCentre;
    Camera* camera = gPlayers[0]->mCamera;
    const WindowPixel cloud = PixelAt(shown, *camera, start.x, start.y);
    ASSERT_TRUE(cloud.inside);

    // The right arrow steers the cloud.
    for (; frames < 40; ++frames)
    {
        HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 1);
        watch();
    }
    EXPECT_GT(kiwi->mCentre.x, startX + 3.0f) << "the body rides the steered carrier";
    EXPECT_LT(lowest, kGroundTop + 0.5f) << "the cloud came down onto the ground";

    // Left alone it slides on until the transit ends after its 5 s.
    Vector4 lastCarrier = carrierAt;
    while (kiwi->mTransitTimer > 0.0f && frames < 400)
    {
        lastCarrier = carrierAt;
        RunGameFrames(1);
        watch();
        ++frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) * Globals::gElapsedTime, 5.0f, 0.05f) << "five seconds";
    EXPECT_EQ(kiwi->mTransitCarrier, nullptr);
    EXPECT_GT(farthest, startX + 8.0f) << "it slid along the ground";
    EXPECT_NEAR(kiwi->mCentre.x, lastCarrier.x, 0.3f) << "set down where the carrier ended";
    // The body stands on the ground the carrier slid along.
    EXPECT_GE(kiwi->mCentre.y, lastCarrier.y - 0.1f);
    EXPECT_LE(kiwi->mCentre.y, lastCarrier.y + kiwi->mHeight);
    EXPECT_GT(kiwi->mHealth, 0.0f);

    // The cloud fades out and goes.
    RunGameFrames(130);
    int32_t left = 0;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        left += gParticleManager->mEmitters[i].mActive > 0 &&
                        gParticleManager->mEmitters[i].mId == ParticleManager::kTransitBehavior
                    ? 1
                    : 0;
    }
    EXPECT_EQ(left, 0);
    const WindowPixel after = PixelAt(RunFrameAndReadWindow(), *camera, start.x, start.y);
    ASSERT_TRUE(after.inside);
    const auto channel = [](uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); };
    const int change = std::abs(channel(cloud.value, 0) - channel(after.value, 0)) +
                       std::abs(channel(cloud.value, 1) - channel(after.value, 1)) +
                       std::abs(channel(cloud.value, 2) - channel(after.value, 2));
    EXPECT_GT(change, 30) << "the cloud was drawn there";
    SetInputSource(nullptr);
    GameShutdown();
}

TEST(TransitGame, ACherryWithStarPowerDigsOneBurrowCutAFrameWhileItsPowerRuns)
{
    ScopedUserRoot user;
    TestInputSource keys;
    GO_Character* kiwi = LaunchTransitLevel(keys);
    ASSERT_NE(kiwi, nullptr);
    gPlayers[0]->ChangeCharacter(kCherry);
    ASSERT_LE(RunUntil(120, [&] { return gPlayers[0]->mCharacter != kiwi; }), 120);
    RunGameFrames(20);
    GO_Character* cherry = gPlayers[0]->mCharacter;
    ASSERT_EQ(cherry->mType, kCherry);
    ShapeWorkbench* page = gEditor->mStaticPage;
    ASSERT_NE(page, nullptr);

    // As the star-power pickup grants a cherry its power; it digs on into
    // the ground ahead. The level carries out each cut as the drawing page's
    // alteration of the terrain, one a frame, and none waits in the queue.
    const float seconds = 0.5f;
    cherry->mBurrowTimer = seconds;
    const int32_t before = page->mAlterCount;
    int32_t frames = 0;
    for (; frames < 60; ++frames)
    {
        const int32_t count = page->mAlterCount;
        const bool digging = cherry->mBurrowTimer > 0.0f;
        HoldKeys(keys, {SDL_SCANCODE_RIGHT}, 1);
        EXPECT_LE(gLevel->mTerrainCutCount, 1) << "one cut a frame, none left waiting";
        if (digging && cherry->mBurrowTimer > 0.0f)
        {
            EXPECT_EQ(page->mAlterCount, count + 1);
            EXPECT_EQ(page->mAlterFilter, -1) << "a burrow cut takes every material";
            EXPECT_EQ(page->mAlterOption, 1);
        }
    }
    const int32_t cuts = page->mAlterCount - before;
    EXPECT_NEAR(cuts, seconds / Globals::gElapsedTime, 2) << "one a frame while the power ran, then none";
    SetInputSource(nullptr);
    GameShutdown();
}
