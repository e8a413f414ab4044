// The start-up stopwatch the start-up benchmark reads: asked for through
// the environment, counting from the launch reading it is given (or from
// the program's entry when that is no launch of this process), and, run
// whole, ending the game at its first menu frame.

#include "core/files/Log.h"
#include "game/Game.h"
#include "game/StartupTiming.h"
#include "game/StateManager.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

TEST(StartupTiming, CountsFromTheLaunchItIsGivenOrElseFromTheEntry)
{
    constexpr long long kMs = 1000000LL;
    struct Case
    {
        const char* what;
        long long launchBeforeNowNs; // 0: the text below instead
        const char* text;
        double atLeastMs;
        double belowMs;
    };
    const Case cases[] = {
        {"a launch 400 ms ago", 400 * kMs, nullptr, 400.0, 60000.0},
        {"a launch in the future", -5000 * kMs, nullptr, 0.0, 400.0},
        {"a launch two minutes ago is not this process's", 120000 * kMs, nullptr, 0.0, 400.0},
        {"no number", 0, "yes", 0.0, 400.0},
        {"a number with a tail", 0, "123abc", 0.0, 400.0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::string value =
            test.text != nullptr ? test.text : std::to_string(StartupClockNanoseconds() - test.launchBeforeNowNs);
        setenv(kStartupTimingVariable, value.c_str(), 1);
        ASSERT_TRUE(BeginStartupTiming());
        EXPECT_TRUE(StartupTimingRuns());
        Log(5, "a step");
        FinishStartupTiming();
        EXPECT_FALSE(StartupTimingRuns());
        EXPECT_GE(StartupMilliseconds(), test.atLeastMs);
        EXPECT_LT(StartupMilliseconds(), test.belowMs);
    }
    unsetenv(kStartupTimingVariable);
    EXPECT_FALSE(BeginStartupTiming()) << "not asked for, no stopwatch";
    EXPECT_FALSE(StartupTimingRuns());
}

TEST(StartupTiming, TheTimedGameQuitsAtItsFirstMenuFrame)
{
    // A whole start-up of the game's own entry, once per process.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        gTickSource = GameTestClock;
        setenv(kStartupTimingVariable, std::to_string(StartupClockNanoseconds()).c_str(), 1);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(RunGame(1, argv), 0);
        EXPECT_FALSE(StartupTimingRuns());
        EXPECT_GT(StartupMilliseconds(), 0.0);
        ASSERT_NE(gStateManager, nullptr);
        EXPECT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        // One frame of the loop ran: the menu's, then the shutdown.
        const std::vector<std::string> lines = ReadLines(user.UserRoot() + "log.txt");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], " [trace] StateFrontEnd::Enter() - done");
        EXPECT_EQ(lines.back(), " [trace] Deinitialized Configuration");
    });
}
