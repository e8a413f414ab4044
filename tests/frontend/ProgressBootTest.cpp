// The game reads the player's progress at start-up: a prepared file's
// values are in the record once the front end shows, a first start leaves a
// file of the initial values, and a damaged file is kept aside.

#include "ProgressFixture.h"

#include "game/StateManager.h"
#include "platform/StoreClient.h"

#include "support/CutShort.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"

#include <unistd.h>

#include <algorithm>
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

namespace
{
// The progress file a save cut short at each step, or once the file being
// written reached a size, leaves: the old one or the new one. Cut before
// the rename, the save leaves its temporary file.
struct ProgressCut
{
    CutPoint mPoint;
    bool mNewFile;
};

// Cuts the saves in the folders of the current data home; the names of the
// leftovers, relative to the user root and the store folder.
void CutSavesShort(const std::string& root, const std::string& store, std::vector<std::string>& userLeftovers,
                   std::vector<std::string>& storeLeftovers)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->SetPaths(FileSystem::Instance()->GetAssetsPath(), root);
    const std::string progress = root + LevelEndPage::kProgressFileName;
    const std::string old = InitialText();
    UserProgress* saved = new UserProgress(gUserProgress);
    MarkStoredFigures(gUserProgress);
    const std::string fresh = gLevelEndPage.ProgressText();
    gUserProgress = *saved;
    const int64_t size = static_cast<int64_t>(fresh.size());
    const ProgressCut cuts[] = {
        {{"the temporary file made", 1}, false}, {{"its bytes written", 2}, false},
        {{"on the disk", 3}, false},             {{"renamed into place", 4}, true},
        {{"not cut"}, true},                     {{"at no byte", 0, 0}, false},
        {{"after one byte", 0, 1}, false},       {{"half way", 0, size / 2}, false},
        {{"one byte short", 0, size - 1}, false},
    };
    for (const ProgressCut& cut : cuts)
    {
        SCOPED_TRACE(cut.mPoint.mName);
        WriteText(progress, old);
        const CutOutcome outcome = RunCutShort(cut.mPoint, [] {
            MarkStoredFigures(gUserProgress);
            gLevelEndPage.WriteProgress();
        });
        EXPECT_EQ(outcome.mKilled, cut.mPoint.mStep != 0 || cut.mPoint.mBytes >= 0);
        EXPECT_TRUE(ReadText(progress) == (cut.mNewFile ? fresh : old)) << "the progress file is not whole";
        if (!cut.mNewFile)
        {
            userLeftovers.push_back(std::string(LevelEndPage::kProgressFileName) + ".tmp" + std::to_string(outcome.mPid));
        }
        std::vector<std::string> found = SaveLeftovers(root);
        std::sort(found.begin(), found.end());
        std::sort(userLeftovers.begin(), userLeftovers.end());
        EXPECT_EQ(found, userLeftovers);
    }
    gUserProgress = *saved;
    delete saved;
    // Publishes cut short in the game's store: in the level's cloud file and
    // in the item's staging.
    for (int32_t step : {3, 14})
    {
        RunCutShort({"publish", step}, [] {
            Platform::SetStoreFolder("");
            Platform::SetCompletionPolls(0);
            if (Platform::IntegrationStart())
            {
                PublishLevel("lev1_1", Bytes("level"), std::vector<uint8_t>(64, 1), "cut", {"lev1_1"});
            }
        });
    }
    storeLeftovers = SaveLeftovers(store);
    EXPECT_EQ(storeLeftovers.size(), 2u);
}
} // namespace

// Saves and publishes cut short leave their files behind; the next start
// removes them and says so once, but keeps a running game's temporary file
// and one newer than itself.
TEST(ProgressBoot, ASaveCutShortLeavesAWholeFileAndTheNextStartRemovesItsLeftovers)
{
    // The fresh process runs this test again up to its own call: the first
    // run's data home and findings reach it by the environment.
    ScopedUserRoot user;
    const bool parent = std::getenv("CUT_SAVE_HOME") == nullptr;
    if (!parent)
    {
        setenv("XDG_DATA_HOME", std::getenv("CUT_SAVE_HOME"), 1);
    }
    const std::string home = std::getenv("XDG_DATA_HOME");
    const std::string root = home + "/Quilltop Games/";
    const std::string store = home + "/SharedLevels/";
    if (parent)
    {
        std::filesystem::create_directories(root);
        std::vector<std::string> userLeftovers;
        std::vector<std::string> storeLeftovers;
        CutSavesShort(root, store, userLeftovers, storeLeftovers);
        // This process runs on while the next start looks.
        WriteText(root + "user_progress.txt.tmp" + std::to_string(getpid()), "a save under way");
        setenv("CUT_SAVE_HOME", home.c_str(), 1);
        setenv("CUT_SAVE_LINE",
               ("Start-up: removed " + std::to_string(userLeftovers.size() + storeLeftovers.size()) +
                " leftovers of saves cut short: " + std::to_string(userLeftovers.size()) + " in " + root + ", " +
                std::to_string(storeLeftovers.size()) + " in " + store)
                   .c_str(),
               1);
    }
    RunInFreshProcess([&] {
        // Newer than this start: may be another game's save whose process
        // id came round again.
        const std::string newer = "user_progress.txt.tmp" + std::to_string(EndedProcessId());
        WriteText(root + newer, "newer");
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        std::vector<std::string> left = SaveLeftovers(root);
        std::sort(left.begin(), left.end());
        std::vector<std::string> kept = {"user_progress.txt.tmp" + std::to_string(getppid()), newer};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(left, kept);
        EXPECT_TRUE(SaveLeftovers(store).empty());
        const std::string line = std::getenv("CUT_SAVE_LINE");
        int32_t lines = 0;
        for (const std::string& logged : ReadLines(root + "log.txt"))
        {
            lines += logged.find("Start-up: removed") != std::string::npos ? 1 : 0;
            EXPECT_TRUE(logged.find("Start-up: removed") == std::string::npos || logged.find(line) != std::string::npos)
                << logged << "\nexpected: " << line;
        }
        EXPECT_EQ(lines, 1);
    });
    if (parent)
    {
        unsetenv("CUT_SAVE_HOME");
        unsetenv("CUT_SAVE_LINE");
    }
}

// Each start defines the menu tree and counts its items into the record:
// a second start in one process counts them afresh, never on top.
TEST(ProgressBoot, ASecondStartInOneProcessCountsTheMenuItemsOnce)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        const UserProgress first = gUserProgress;
        ASSERT_GT(first.mChildCount, 0);
        ASSERT_GT(first.mPlayers[0].mModes[0].mChildCount, 0);

        BootToFrontEnd();
        BootToFrontEnd();
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
        EXPECT_EQ(gUserProgress.mChildCount, first.mChildCount);
        for (int32_t p = 0; p < UserProgress::kPlayerCapacity; ++p)
        {
            EXPECT_EQ(gUserProgress.mPlayers[p].mChildCount, first.mPlayers[p].mChildCount) << "group " << p;
            for (int32_t m = 0; m < PlayerInfo::kModeCapacity; ++m)
            {
                const ModeInfo& mode = gUserProgress.mPlayers[p].mModes[m];
                EXPECT_EQ(mode.mChildCount, first.mPlayers[p].mModes[m].mChildCount) << p << " " << m;
                for (int32_t w = 0; w < ModeInfo::kWorldCapacity; ++w)
                {
                    EXPECT_EQ(mode.mWorlds[w].mChildCount, first.mPlayers[p].mModes[m].mWorlds[w].mChildCount)
                        << p << " " << m << " " << w;
                }
            }
        }
        EXPECT_FALSE(LogHas(user.UserRoot(), "child count")) << "no count ran past its capacity";
    });
}
