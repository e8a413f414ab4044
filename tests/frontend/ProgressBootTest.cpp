// The game reads the player's progress at start-up: a prepared file's
// values are in the record once the front end shows, a first start leaves a
// file of the initial values, and a damaged file is kept aside.

#include "ProgressFixture.h"

#include "game/StateManager.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"

#include <cstdlib>
#include <filesystem>

namespace
{
// The file a new player's start writes, made from the record's initial values.
std::string InitialText()
{
    UserProgress* saved = new UserProgress(gUserProgress);
    gUserProgress = UserProgress{};
    gUserProgress.SetInitialValues();
    const std::string text = gLevelEndPage.ProgressText();
    gUserProgress = *saved;
    delete saved;
    return text;
}

bool LogHas(const std::string& userRoot, const std::string& text)
{
    for (const std::string& line : ReadLines(userRoot + "log.txt"))
    {
        if (line.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(ProgressBoot, APreparedFileIsInTheRecordAfterStartUp)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        std::filesystem::create_directories(user.UserRoot());
        MarkStoredFigures(gUserProgress);
        const std::string prepared = gLevelEndPage.ProgressText();
        gUserProgress = UserProgress{};
        WriteText(user.UserRoot() + LevelEndPage::kProgressFileName, prepared);

        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

        EXPECT_EQ(gUserProgress.mPlayers[1].mModes[4].mWorlds[14].mLevelScore[19], 0.25f * 20 + 14);
        EXPECT_EQ(gLevelEndPage.ProgressText(), prepared);
        EXPECT_EQ(ReadText(user.UserRoot() + LevelEndPage::kProgressFileName), prepared);
        // Never stored: the bonus base comes from the initial values.
        EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mBonusBase[29], 50.0f);
        EXPECT_EQ(gUserProgress.mPlayers[3].mModes[4].mModeStatus, -1);
    });
}

TEST(ProgressBoot, AFirstStartWritesTheInitialValues)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        EXPECT_EQ(ReadText(user.UserRoot() + LevelEndPage::kProgressFileName), InitialText());
        EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mWorlds[7].mWorldStatus, -1);
        EXPECT_FALSE(LogHas(user.UserRoot(), "cannot be parsed"));
    });
}

// Two starts of the game, each a process of its own, on one user folder.
TEST(ProgressBoot, ADamagedFileIsKeptAndTheGameStartsAfresh)
{
    // A fresh process runs this test again up to its own call, making a
    // folder of its own: the first run's folder reaches it by the environment.
    ScopedUserRoot user;
    const char* handed = std::getenv("PROGRESS_BOOT_HOME");
    const bool parent = handed == nullptr;
    if (parent)
    {
        setenv("PROGRESS_BOOT_HOME", std::getenv("XDG_DATA_HOME"), 1);
    }
    else
    {
        setenv("XDG_DATA_HOME", handed, 1);
    }
    const std::string root = std::string(std::getenv("XDG_DATA_HOME")) + "/Quilltop Games/";
    const std::string progress = root + LevelEndPage::kProgressFileName;
    const std::string damaged = "<UserScore>\r\n    <mTotalScore thetotalscore=\"5.0\"/>\r\n    <playerin";
    const std::string damagedAgain = "<UserScore><playerinfo0 mPlayersScore=\"1";

    RunInFreshProcess([&] {
        std::filesystem::create_directories(root);
        WriteText(progress, damaged);
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

        EXPECT_TRUE(LogHas(root, "[error] ReadProgress: "));
        EXPECT_TRUE(LogHas(root, "cannot be parsed"));
        EXPECT_EQ(ReadText(progress + ".bad"), damaged);
        const std::string initial = InitialText();
        EXPECT_EQ(ReadText(progress), initial);
        EXPECT_EQ(gLevelEndPage.ProgressText(), initial);
    });
    // Damaged again before the next start: the first damaged copy stays.
    RunInFreshProcess([&] {
        WriteText(progress, damagedAgain);
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd)) << "the menu appears again";
        EXPECT_EQ(ReadText(progress + ".bad"), damagedAgain);
        EXPECT_EQ(ReadText(progress + ".bad.1"), damaged);
        EXPECT_EQ(ReadText(progress), InitialText());
    });
    if (parent)
    {
        unsetenv("PROGRESS_BOOT_HOME");
    }
}
