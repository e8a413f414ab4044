// The game rules a launch sets by mode, world and player setting, and the
// preview camera position read from a level file.

#include "core/files/FileSystem.h"
#include "frontend/UI.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

// LaunchRules is static and takes all it needs as arguments, so the table runs without booting the
// game.
TEST(LaunchRules, PlayModeAndGameTypeFollowModeWorldAndPlayers)
{
    struct Case
    {
        const char* name;
        int32_t mode, world, players;
        // Two players make the play mode 2 whatever the world, while the game type still follows
        // the world. World 4 gives 1 and 1 for one player, but 2 and 1 for two.
        int32_t playMode, gameType;
    };
    // A world's number means something only together with its mode: world 3 is a timerun in mode 4
    // and swapzy in mode 2, and mode 3 is a countdown in both worlds tried.
    const Case cases[] = {
        {"Adventure world 0: morphy", 0, 0, 0, 0, 0},
        {"Adventure world 4: swapzy", 0, 4, 0, 1, 1},
        {"Adventure world 7: swapzy", 0, 7, 0, 1, 1},
        {"Adventure world 6: countdown", 0, 6, 0, 0, 2},
        {"Adventure world 10: timerun", 0, 10, 0, 0, 3},
        {"Adventure world 11: morphy", 0, 11, 0, 0, 0},
        {"Swapzy mode", 2, 3, 0, 1, 1},
        {"Countdown world 0", 3, 0, 0, 0, 2},
        {"Countdown world 5", 3, 5, 0, 0, 2},
        {"Bonus world 3: timerun", 4, 3, 0, 0, 3},
        {"Bonus world 2: morphy", 4, 2, 0, 0, 0},
        {"2 UP world 0", 0, 0, 1, 2, 0},
        {"2 UP world 2: countdown", 0, 2, 1, 2, 2},
        {"2 UP keeps the world's game type", 0, 10, 1, 2, 3},
        {"2 UP swapzy world: two players", 0, 4, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        const UI::LaunchRule rule = UI::LaunchRules(c.mode, c.world, c.players);
        EXPECT_EQ(rule.mPlayMode, c.playMode) << c.name;
        EXPECT_EQ(rule.mGameType, c.gameType) << c.name;
    }
}

namespace
{
class SnapShotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mFolder / "Levels");
        // Both roots point to the same temporary folder, so the file is found through either. The
        // slash is added because paths are made by joining strings.
        FileSystem::Instance()->SetPaths(mFolder.Path() + "/", mFolder.Path() + "/");
    }
    // Puts the file under Levels/, while the tests pass ReadSnapShotPosition the bare name; the
    // reader adds the folder itself.
    void Write(const std::string& name, const std::string& text)
    {
        std::FILE* file = std::fopen((mFolder / ("Levels/" + name)).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    ScopedFileRoots mRoots;
    TempFolder mFolder;
};
} // namespace

TEST_F(SnapShotTest, EveryElementResetsThePositionAndTheLastOneWins)
{
    struct Case
    {
        const char* name;
        const char* body;
        Vector4 expected;
    };
    // No part is 0 or equal to a value in the files, so a position left alone cannot be mistaken
    // for one that was reset or read.
    const Vector4 before = VectorSet(7.0f, 8.0f, -9.0f, 10.0f);
    // In the first case the second element has no w. The expected 0, not the 4 of the first
    // element, shows that each element starts afresh and nothing is merged.
    const Case cases[] = {
        {"two elements: the second", R"(<SnapShotPosition x="1" y="2" z="-3" w="4"/><Other/>)"
                                     R"(<SnapShotPosition x="5" y="6" z="-70"/>)",
         VectorSet(5.0f, 6.0f, -70.0f, 0.0f)},
        {"no w: 0", R"(<SnapShotPosition x="12.5" y="3" z="-80"/>)", VectorSet(12.5f, 3.0f, -80.0f, 0.0f)},
        {"not a number: 0", R"(<SnapShotPosition x="abc" y="3" z="-80" w="2"/>)", VectorSet(0.0f, 3.0f, -80.0f, 2.0f)},
        {"none: unchanged", R"(<LevelTime levtime="3"/>)", before},
    };
    int32_t n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "case" + std::to_string(n++) + ".xml";
        Write(name, std::string("<Level>") + c.body + "</Level>");
        // A new UI for every case, so no position is carried over from the one before.
        UI ui;
        ui.mSnapShotPosition = before;
        ui.ReadSnapShotPosition(name.c_str(), 0);
        EXPECT_FLOAT_EQ(ui.mSnapShotPosition.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(ui.mSnapShotPosition.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(ui.mSnapShotPosition.z, c.expected.z) << c.name;
        EXPECT_FLOAT_EQ(ui.mSnapShotPosition.w, c.expected.w) << c.name;
    }
}

TEST_F(SnapShotTest, AFileThatCannotBeReadIsRefused)
{
    // The text stops before the attribute's value, so it is not well-formed XML, although the file
    // itself opens.
    Write("broken.xml", "<Level><SnapShotPosition x=");
    for (const char* name : {"missing.xml", "broken.xml"})
    {
        UI ui;
        // The thrown type must be const char*; a std::exception would fail the check. A missing
        // file and a broken one are refused in the same way, so a caller needs one handler for
        // both.
        EXPECT_THROW(ui.ReadSnapShotPosition(name, 0), const char*) << name;
    }
}
