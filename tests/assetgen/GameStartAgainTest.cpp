// Two games started one after the other in one process, each through the
// whole start-up. What the first left behind must not steer the second: a
// pad stick still pushed when the first game ended moves nothing in the
// next, the next game's pad steers its hero, and the pictures loaded once
// per run are still there to draw with.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/GameInput.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <malloc.h>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// The ground-movement level's hero: launched, settled on the ground, with
// the pad's stick at x for the given frames; returns how far it went.
float RunHeroWithStick(VirtualPad& pad, float x, int32_t frames)
{
    GO_Character* hero = gPlayers[0]->mCharacter;
    pad.LeftStick(x, 0.0f);
    const float start = hero->mPosition.x;
    RunGameFrames(frames);
    return hero->mPosition.x - start;
}

void LaunchGroundMoveLevel()
{
    LaunchStoryLevel(kGroundMoveLevelWorld, kGroundMoveLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_NE(gPlayers[0], nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    ASSERT_EQ(gPlayers[0]->mCharacter->mIsAI, 0);
}

void EndGame()
{
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    GameShutdown();
}
} // namespace

TEST(GameStartAgain, ASecondGameInOneProcessIsSteeredByItsOwnInputAndDrawsWithTheRunsPictures)
{
    ScopedUserRoot user;
    std::vector<uint32_t> particles;
    {
        BootToFrontEnd();
        LaunchGroundMoveLevel();
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_NE(gTexParticles, nullptr);
        ASSERT_TRUE(gTexParticles->ReadPixelWords(particles));
        VirtualPad pad;
        if (!pad.Attached())
        {
            GTEST_SKIP() << "a real joystick is attached, or SDL has no virtual pads";
        }
        RunGameFrames(40);
        EXPECT_GT(RunHeroWithStick(pad, 1.0f, 30), 3.0f) << "the first game's pad steers its hero";
        // The game ends with the stick still pushed.
        pad.Detach();
        EndGame();
    }

    BootToFrontEnd();
    LaunchGroundMoveLevel();
    if (HasFatalFailure())
    {
        return;
    }
    GO_Character* hero = gPlayers[0]->mCharacter;
    EXPECT_NEAR(hero->mPosition.x, kGroundMoveHeroX, 0.5f) << "nothing steered the hero while the level began";
    VirtualPad pad;
    RunGameFrames(40);
    EXPECT_NEAR(RunHeroWithStick(pad, 0.0f, 30), 0.0f, 0.1f) << "the stick at rest leaves the hero standing";
    EXPECT_GT(RunHeroWithStick(pad, 1.0f, 30), 3.0f) << "the second game's pad steers its hero";
    EXPECT_LT(RunHeroWithStick(pad, -1.0f, 60), -3.0f) << "and back";

    // The pictures loaded once per run still hold what they held. The
    // atlas's first 128 rows are the water surface strip, which the liquid
    // look draws anew every frame from random tile fades: only the rows
    // below it are the picture as loaded.
    constexpr size_t kAnimatedRows = 128;
    std::vector<uint32_t> again;
    ASSERT_TRUE(gTexParticles->ReadPixelWords(again));
    const size_t stripWords = kAnimatedRows * static_cast<size_t>(gTexParticles->mWidth);
    ASSERT_GT(particles.size(), stripWords);
    ASSERT_EQ(again.size(), particles.size());
    EXPECT_TRUE(std::equal(again.begin() + static_cast<std::ptrdiff_t>(stripWords), again.end(),
                           particles.begin() + static_cast<std::ptrdiff_t>(stripWords)))
        << "the shared particle picture after the second start";
    pad.Detach();
    EndGame();
}

namespace
{
// Whether the running level holds the object.
bool InRunningLevel(const GameObject* object)
{
    return std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), object) != gLevel->mObjects.end();
}
} // namespace

// The first game is left in the middle of a level, as a crash report or a
// test ending early leaves it; the second start plays another level. Every
// character it then has is one of its own level, standing on discs that
// level holds, whichever first level left its characters in whichever slots.
TEST(GameStartAgain, ASecondStartOverALevelStillRunningKeepsNoneOfItsCharacters)
{
    const struct
    {
        int32_t firstWorld, firstLevel;
        int32_t secondWorld, secondLevel;
    } cases[] = {
        {kCharacterLevelWorld, kCharacterLevelIndex, kGroundMoveLevelWorld, kGroundMoveLevelIndex},
        {kGroundMoveLevelWorld, kGroundMoveLevelIndex, kCharacterLevelWorld, kCharacterLevelIndex},
    };
    ScopedUserRoot user;
    for (const auto& c : cases)
    {
        BootToFrontEnd();
        LaunchStoryLevel(c.firstWorld, c.firstLevel, 0);
        ASSERT_NE(gLevel, nullptr);
        ASSERT_TRUE(std::any_of(std::begin(gCharacters), std::end(gCharacters),
                                [](const GO_Character* character) { return character != nullptr; }))
            << "world " << c.firstWorld << " level " << c.firstLevel << " has characters";

        BootToFrontEnd();
        LaunchStoryLevel(c.secondWorld, c.secondLevel, 0);
        ASSERT_NE(gLevel, nullptr);
        int32_t count = 0;
        for (int32_t slot = 0; slot < kMaxCharacters; ++slot)
        {
            const GO_Character* character = gCharacters[slot];
            if (character == nullptr)
            {
                continue;
            }
            ++count;
            const testing::Message where = testing::Message()
                                           << "the character in slot " << slot << " (world " << c.secondWorld
                                           << " level " << c.secondLevel << " after world " << c.firstWorld
                                           << " level " << c.firstLevel << ")";
            if (character->mBody == nullptr)
            {
                // A hero no player takes is kept without a body or discs, at
                // its own start in this level.
                EXPECT_EQ(character->mBodyDisc, nullptr) << where;
                EXPECT_EQ(character->mFootDisc, nullptr) << where;
                EXPECT_EQ(character->mPosition.x, gLevel->mStartPoints[slot].x) << where;
                EXPECT_EQ(character->mPosition.y, gLevel->mStartPoints[slot].y) << where;
                continue;
            }
            EXPECT_TRUE(InRunningLevel(character->mBodyDisc) && InRunningLevel(character->mFootDisc))
                << where << " stands on discs of the level that runs";
        }
        EXPECT_GT(count, 0);
        RunGameFrames(30);
        EndGame();
    }
}

namespace
{
// What the allocator hands out at the moment, the large blocks it maps on
// their own included; the GL's pictures are among it.
size_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A whole game: the start-up, the ground-movement level launched, left for
// the front end and launched again, then the shutdown.
void PlayOneGame()
{
    BootToFrontEnd();
    LaunchGroundMoveLevel();
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    ASSERT_EQ(gLevel, nullptr);
    LaunchGroundMoveLevel();
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    EndGame();
}
} // namespace

// Games started one after the other in one run share the window, and with
// it the pictures loaded into it: a later start draws with the pictures the
// first one loaded, and frees the sounds and particle pools of the start
// before. What a later start keeps is a small part of what one takes (each
// kept some 400 MB when every start loaded every picture again).
TEST(GameStartAgain, LaterStartsInOneRunDrawWithTheFirstStartsPicturesAndKeepLittle)
{
    constexpr size_t kMegabyte = size_t{1} << 20;
    // Well above what a start still keeps (near 130 MB, mostly the front
    // end's own drawing targets), well below what it kept before.
    constexpr size_t kKeptPerStartLimit = 250 * kMegabyte;
    constexpr int32_t kLaterStarts = 2;

    ScopedUserRoot user;
    PlayOneGame();
    if (HasFatalFailure())
    {
        return;
    }
    const Texture* earth = gMaterialTextures[kMaterialEarth];
    ASSERT_NE(earth, nullptr);
    const size_t afterFirst = HeapBytesInUse();

    for (int32_t start = 0; start < kLaterStarts; ++start)
    {
        PlayOneGame();
        if (HasFatalFailure())
        {
            return;
        }
        EXPECT_EQ(gMaterialTextures[kMaterialEarth], earth)
            << "start " << start + 2 << " draws the ground with the first start's picture";
    }
    const size_t afterLater = HeapBytesInUse();
    const size_t kept = afterLater > afterFirst ? afterLater - afterFirst : 0;
    EXPECT_LT(kept, kLaterStarts * kKeptPerStartLimit)
        << "the later starts kept " << kept / kMegabyte << " MB";
}
