// The particle and liquid passes leave out work that cannot change a pixel:
// pool records that cannot be lit are not sent to the pool program, and the
// liquid filter shades only the cells copied back from it. The small busy
// level (heroes, enemies, piled shapes, emitters, water, oil and lava) is
// played from the menus with the same input, once with every pass doing its
// whole work and then once for each saving; the windows its frames present
// are the same pixels at every check. (The grid's own cells are not compared:
// they part between two plays whose liquid work is the same, as the play with
// only the pool saving shows against the whole work's.)

#include "StoryLevelLayout.h"
#include "game/Game.h"
#include "core/input/InputSource.h"
#include "core/math/Random.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
constexpr int kFrames = 100;
constexpr int kCheckEvery = 20;
// The first play of a process draws a strip near the window's top right
// otherwise than the later plays do, from its first frames on; a short play
// first leaves the compared plays alike.
constexpr int kFirstPlayFrames = 30;

// Which savings a play allows; the rest do their whole work.
struct Savings
{
    bool poolRanges = false;
    bool filterRectangle = false;
};

// What a play saw: the presented windows at the checks, and whether the
// savings had something to leave out in its frames.
struct Play
{
    std::vector<std::vector<uint32_t>> windows;
    bool poolShortened = false; // a pool sent fewer records than it holds
    bool poolLive = false;      // a pool held particles within their lifetime
    bool filterSmaller = false; // the liquid's dirty rectangle was part of the grid
};

// Right for 50 frames, then left, a jump every 40 (one key at a time).
void Steer(TestInputSource& keys, int frame)
{
    const bool jumping = frame % 40 < 6;
    const bool right = frame < 50;
    keys.SetKey(SDL_SCANCODE_UP, jumping);
    keys.SetKey(SDL_SCANCODE_RIGHT, !jumping && right);
    keys.SetKey(SDL_SCANCODE_LEFT, !jumping && !right);
}

void Observe(Play& play)
{
    for (int32_t pool = 0; pool < ParticleManager::kPoolCount; ++pool)
    {
        play.poolShortened |= gParticleManager->mDrawnPoolCount[pool] < ParticleManager::kPoolSize;
        play.poolLive |= gParticleManager->LiveParticles(pool) > 0;
    }
    const LiquidDirtyRect& dirty = gWaterGrib->mDirty;
    const int64_t cells = dirty.Empty() ? 0
                                        : static_cast<int64_t>(dirty.mMaxX - dirty.mMinX + 1) *
                                              (dirty.mMaxY - dirty.mMinY + 1);
    play.filterSmaller |= gLevel->mHasLiquid != 0 && cells > 0 && cells < kFluidBlockCells;
}

// One play from the menus with the same keys.
Play PlayFromTheMenus(TestInputSource& keys, Savings savings, int frames = kFrames)
{
    Play play;
    gParticleManager->mDrawWholePools = !savings.poolRanges;
    gWaterGrib->mFilterWholeTargets = !savings.filterRectangle;
    keys.ReleaseAll();
    EXPECT_TRUE(StartLevelFromTheMenus(kSmallBusyLevelWorld, kSmallBusyLevelIndex));
    for (int frame = 0; frame < frames && gLevel != nullptr; ++frame)
    {
        Steer(keys, frame);
        if ((frame + 1) % kCheckEvery == 0)
        {
            play.windows.push_back(RunFrameAndReadWindow());
        }
        else
        {
            RunGameFrames(1);
        }
        if (gLevel != nullptr)
        {
            Observe(play);
        }
    }
    keys.ReleaseAll();
    gParticleManager->mDrawWholePools = false;
    gWaterGrib->mFilterWholeTargets = false;
    return play;
}

struct SavingCase
{
    const char* name;
    Savings savings;
    bool Play::* leftSomethingOut;
};
} // namespace

TEST(SkippedWorkGame, TheSmallBusyLevelShowsTheSamePixelsWithEachSavingAsWithTheWholeWork)
{
    ScopedUserRoot user;
    ScopedGlobal<uint32_t> random(gRandomState, gRandomState);
    TestInputSource keys;
    SetInputSource(&keys);
    BootToFrontEnd();

    PlayFromTheMenus(keys, Savings{}, kFirstPlayFrames);
    const Play whole = PlayFromTheMenus(keys, Savings{});
    ASSERT_EQ(whole.windows.size(), static_cast<size_t>(kFrames / kCheckEvery)) << "the level ran every frame";
    // The level is not at rest: the picture moves from check to check.
    for (size_t i = 1; i < whole.windows.size(); ++i)
    {
        EXPECT_GT(DifferentPixels(whole.windows[i], whole.windows[i - 1]), 0) << "check " << i;
    }
    EXPECT_TRUE(whole.poolLive) << "the level's pools held particles";
    double amounts[4] = {};
    int32_t cells[4] = {};
    ASSERT_TRUE(gWaterGrib->LiquidTotals(amounts, cells));
    EXPECT_GT(cells[0] + cells[1] + cells[2] + cells[3], 0) << "the level's grid held liquid";

    const SavingCase cases[] = {
        {"pool records that cannot be lit", {true, false}, &Play::poolShortened},
        {"the liquid filter kept to the dirty cells", {false, true}, &Play::filterSmaller},
    };
    for (const SavingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Play saved = PlayFromTheMenus(keys, c.savings);
        EXPECT_TRUE(saved.*c.leftSomethingOut) << "the saving had nothing to leave out in this play";
        ASSERT_EQ(saved.windows.size(), whole.windows.size());
        for (size_t i = 0; i < whole.windows.size(); ++i)
        {
            EXPECT_EQ(DifferentPixels(saved.windows[i], whole.windows[i]), 0)
                << "the window parts from the whole work's by frame " << (i + 1) * kCheckEvery;
        }
    }

    SetInputSource(nullptr);
    GameShutdown();
}
