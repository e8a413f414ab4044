// A level played twice in one process plays the same both times: the
// generated small busy level (heroes, enemies, piled shapes, emitters,
// water, oil and lava) started from the menus with the game's generator at
// the same state and the same input, through the production frame. Whatever
// the first play leaves behind (particle clocks, the camera, the liquid
// grid's counters and dirty cells, the water look, the world's scenery)
// must not reach the second.

#include "StoryLevelLayout.h"
#include "game/Game.h"
#include "game/LevelDigest.h"
#include "core/input/InputSource.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "characters/GO_Character.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr int kFrames = 300;
constexpr int kCheckEvery = 50;

// Right for 150 frames, left for 150, a jump every 40 (one key at a time).
void Steer(TestInputSource& keys, int frame)
{
    const bool jumping = frame % 40 < 6;
    const bool right = frame % 300 < 150;
    keys.SetKey(SDL_SCANCODE_UP, jumping);
    keys.SetKey(SDL_SCANCODE_RIGHT, !jumping && right);
    keys.SetKey(SDL_SCANCODE_LEFT, !jumping && !right);
}

// Every hit a character keeps from its probes is on something still in
// the level: a shape that burns up or is cut away takes its hits with it.
void ExpectProbeHitsOnLevelObjects(int frame)
{
    for (const GO_Character* character : gCharacters)
    {
        if (character == nullptr)
        {
            continue;
        }
        for (const RayHit& hit : character->mProbeHits)
        {
            if (hit.mOwner == nullptr)
            {
                continue;
            }
            const bool inLevel = std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), hit.mOwner) !=
                                     gLevel->mObjects.end() ||
                                 std::find(std::begin(gCharacters), std::end(gCharacters), hit.mOwner) !=
                                     std::end(gCharacters);
            EXPECT_TRUE(inLevel) << "frame " << frame << ": a probe hit names an object that has left the level";
        }
    }
}

// One play from the menus: the level's world chosen as the world page
// chooses it, the generator at 1, the level started, then the frames with
// the level's digest every kCheckEvery frames.
std::vector<uint64_t> PlayFromTheMenus(TestInputSource& keys, int32_t world = kSmallBusyLevelWorld,
                                       int32_t level = kSmallBusyLevelIndex)
{
    std::vector<uint64_t> digests;
    keys.ReleaseAll();
    EXPECT_TRUE(StartLevelFromTheMenus(world, level))
        << "the menus hold no level, and the level is read";
    for (int frame = 0; frame < kFrames && gLevel != nullptr; ++frame)
    {
        Steer(keys, frame);
        RunGameFrames(1);
        if (gLevel != nullptr)
        {
            ExpectProbeHitsOnLevelObjects(frame);
        }
        if ((frame + 1) % kCheckEvery == 0)
        {
            digests.push_back(LevelDigest());
        }
    }
    keys.ReleaseAll();
    return digests;
}
} // namespace

TEST(LevelReplay, TheSmallBusyLevelPlaysTheSameTwiceInOneProcess)
{
    ScopedUserRoot user;
    ScopedGlobal<uint32_t> random(gRandomState, gRandomState);
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();

    const std::vector<uint64_t> first = PlayFromTheMenus(keys);
    ASSERT_EQ(first.size(), static_cast<size_t>(kFrames / kCheckEvery)) << "the level ran every frame";
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    // The level is not at rest: the digest moves from check to check.
    for (size_t i = 1; i < first.size(); ++i)
    {
        EXPECT_NE(first[i], first[i - 1]) << "check " << i;
    }

    const std::vector<uint64_t> second = PlayFromTheMenus(keys);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(second[i], first[i]) << "the second play parts from the first by frame " << (i + 1) * kCheckEvery;
    }

    SetInputSource(nullptr);
    GameShutdown();
}

// The path level's riders hang on hinges and ride a path, and its lever
// turns on one; the float level's crates, planks and balls float in three
// pools of water, oil and lava, and what burns up there leaves the level
// while characters and sparks still touch it. Their joint drives and contact
// rules ask the editor's cluster walks every frame with the editor closed.
// Each plays the same twice.
struct ReplayedLevel
{
    const char* name;
    int32_t world;
    int32_t level;
};

class LevelReplayOfJointsAndPools : public testing::TestWithParam<ReplayedLevel>
{
};

TEST_P(LevelReplayOfJointsAndPools, PlaysTheSameTwiceInOneProcess)
{
    const ReplayedLevel& replayed = GetParam();
    ScopedUserRoot user;
    ScopedGlobal<uint32_t> random(gRandomState, gRandomState);
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();

    const std::vector<uint64_t> first = PlayFromTheMenus(keys, replayed.world, replayed.level);
    ASSERT_EQ(first.size(), static_cast<size_t>(kFrames / kCheckEvery)) << "the level ran every frame";
    const std::vector<uint64_t> second = PlayFromTheMenus(keys, replayed.world, replayed.level);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(second[i], first[i]) << replayed.name << ": the second play parts from the first by frame "
                                       << (i + 1) * kCheckEvery;
    }

    SetInputSource(nullptr);
    GameShutdown();
}

INSTANTIATE_TEST_SUITE_P(LevelReplay, LevelReplayOfJointsAndPools,
                         testing::Values(ReplayedLevel{"path", kPathLevelWorld, kPathLevelIndex},
                                         ReplayedLevel{"float", kFloatLevelWorld, kFloatLevelIndex}),
                         [](const testing::TestParamInfo<ReplayedLevel>& info) { return std::string(info.param.name); });
