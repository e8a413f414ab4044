// The game reads the player's progress at start-up: a prepared file's
// values are in the record once the front end shows, a first start leaves a
// file of the initial values, and a damaged file is kept aside.

#include "ProgressFixture.h"

#include "game/StateManager.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"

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

TEST(ProgressBoot, ADamagedFileIsKeptAndTheGameStartsAfresh)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        std::filesystem::create_directories(user.UserRoot());
        const std::string damaged = "<UserScore>\r\n    <mTotalScore thetotalscore=\"5.0\"/>\r\n    <playerin";
        WriteText(user.UserRoot() + LevelEndPage::kProgressFileName, damaged);

        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

        EXPECT_TRUE(LogHas(user.UserRoot(), "[error] ReadProgress: "));
        EXPECT_TRUE(LogHas(user.UserRoot(), "cannot be parsed"));
        EXPECT_EQ(ReadText(user.UserRoot() + LevelEndPage::kProgressFileName + ".bad"), damaged);
        const std::string initial = InitialText();
        EXPECT_EQ(ReadText(user.UserRoot() + LevelEndPage::kProgressFileName), initial);
        EXPECT_EQ(gLevelEndPage.ProgressText(), initial);
    });
}
