// Publishing the player's own level: a level no own item carries goes out as
// a new item with its nine tags; published again it updates that item in
// place. Only an item whose first tag is the level's name carries it.

#include "WorkshopFixture.h"

#include "platform/LevelStore.h"

#include "support/CutShort.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

using namespace Platform;

namespace
{
// What the level saver hands over for publishing.
void HandOver(const std::string& level, const std::string& title, const std::string& bytes, uint8_t picture)
{
    gPublishFileName = "UserLevels/" + level + ".txt.le";
    gPublishImageName = "UserLevels/" + level + "_image.txt";
    gPublishTitle = title;
    gFileTransferBuffer.assign(bytes.begin(), bytes.end());
    gPublishImageBuffer.assign(kPublishImageSize, picture);
    gWorkshop.RequestPublish();
}

// Game frames until the publishing is over: each frame pumps the service's
// results, then gives the Workshop its step. The state after each frame,
// repeats left out.
std::vector<int32_t> PublishFrames()
{
    std::vector<int32_t> states = {gWorkshopState};
    for (int32_t frame = 0; frame < 20 && (gWorkshopState != 0 || gWorkshop.mResultsLeft > 0); ++frame)
    {
        IntegrationRunCallbacks();
        gWorkshop.Update();
        if (states.back() != gWorkshopState)
        {
            states.push_back(gWorkshopState);
        }
    }
    return states;
}

// A level of some size, different for each copy and round.
std::string RaceLevel(const std::string& copy, int32_t round)
{
    return copy + " " + std::to_string(round) + std::string(150000, static_cast<char>('a' + round % 26));
}

const UGCDetails* Titled(const std::vector<UGCDetails>& items, const std::string& title)
{
    for (const UGCDetails& item : items)
    {
        if (title == item.mTitle)
        {
            return &item;
        }
    }
    return nullptr;
}

std::string ItemFile(PublishedFileId id, bool preview)
{
    const PublishedFileDetailsResult details = AwaitStoreResult<PublishedFileDetailsResult>(GetPublishedFileDetails(id, 0));
    const std::vector<uint8_t> bytes = DownloadAll(preview ? details.mPreviewFile : details.mFile);
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

class WorkshopPublishTest : public WorkshopTest
{
protected:
    void SetUp() override
    {
        WorkshopTest::SetUp();
        gPersonaName = "alice";
        mWorld->mTheme = 3;
        gCurrentWorld = mWorld.get();
        gUI->mGameType = 5;
        // The player is in a level of the own levels' page.
        gUI->mMode = 1;
    }

    ScopedStore mStore;
    std::unique_ptr<World> mWorld = std::make_unique<World>();
};

TEST_F(WorkshopPublishTest, ANewLevelIsPublishedThenUpdatedAndALongerNameIsLeftAlone)
{
    // An item of the player's for a level whose name starts with the new one's.
    const PublishedFileId twelve = PublishLevel("lev0_12", Bytes("twelve"), std::vector<uint8_t>(262144, 12),
                                                "Twelve", PublisherTags("lev0_12", "alice", "background_sunnyhills"));

    HandOver("lev0_1", "First", "level one", 1);
    EXPECT_EQ(gWorkshopState, 1);
    // The scan of the player's one item finds no carrier; the new item's
    // result comes through the next frame's pump.
    EXPECT_EQ(PublishFrames(), (std::vector<int32_t>{1, 4, 5, 0}));
    EXPECT_EQ(gWorkshopBrowsing, 0);
    std::vector<UGCDetails> items = QueryAll(1);
    ASSERT_EQ(items.size(), 2u);
    const UGCDetails* first = Titled(items, "First");
    ASSERT_NE(first, nullptr);
    const PublishedFileId id = first->mPublishedFileId;
    EXPECT_STREQ(first->mTags, "lev0_1,,,alice,,,background_industrial,,,mode_coop,,,players_two");
    EXPECT_EQ(ItemFile(id, false), "level one");
    EXPECT_EQ(ItemFile(id, true), std::string(262144, 1));

    // Another own level published later is scanned first and carries nothing.
    PublishLevel("lev0_10", Bytes("ten"), std::vector<uint8_t>(262144, 10), "Ten",
                 PublisherTags("lev0_10", "alice", "background_sunnyhills"));

    // Published again: the item that carries it is updated in place.
    HandOver("lev0_1", "Renamed", "level one, redrawn", 2);
    EXPECT_EQ(PublishFrames(), (std::vector<int32_t>{1, 2, 3, 0}));
    items = QueryAll(1);
    ASSERT_EQ(items.size(), 3u) << "no new item";
    first = Titled(items, "First");
    ASSERT_NE(first, nullptr) << "the title is kept";
    EXPECT_EQ(first->mPublishedFileId, id);
    EXPECT_EQ(gPublishedFileId, id);
    EXPECT_STREQ(first->mTags, "lev0_1,,,alice,,,background_industrial,,,mode_coop,,,players_two");
    EXPECT_EQ(ItemFile(id, false), "level one, redrawn");
    EXPECT_EQ(ItemFile(id, true), std::string(262144, 2));
    EXPECT_EQ(ItemFile(twelve, false), "twelve") << "lev0_12 is not lev0_1";
    EXPECT_EQ(ItemFile(twelve, true), std::string(262144, 12));
    EXPECT_EQ(gWorkshop.mBusy, 0);
    EXPECT_EQ(gWorkshop.mResultsLeft, 0);
}

TEST_F(WorkshopPublishTest, ANewItemIsTaggedByItsWorldsThemeAndTheGameType)
{
    const struct
    {
        const char* level;
        int32_t theme;
        int32_t gameType;
        const char* tags;
        size_t logged;
    } cases[] = {
        {"lev4_0", 4, 5, "lev4_0,,,alice,,,background_space,,,mode_coop,,,players_two", 0},
        {"lev4_1", 4, 6, "lev4_1,,,alice,,,background_space,,,mode_versus,,,players_two", 0},
        {"lev4_2", 4, 0, "lev4_2,,,alice,,,background_space,,,mode_rorizu,,,players_one", 0},
        {"lev7_0", 7, 4, "lev7_0,,,alice,,,background_lab,,,mode_choosy,,,players_one", 0},
        // Outside the vocabulary: an empty tag and a log line each.
        {"lev15_0", 15, 9, "lev15_0,,,alice,,,,,,,,,players_one", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        mWorld->mTheme = c.theme;
        gUI->mGameType = c.gameType;
        LogCapture log;
        HandOver(c.level, c.level, "bytes", 0);
        EXPECT_EQ(PublishFrames().back(), 0);
        EXPECT_EQ(log.LinesWith("Workshop: no ").size(), c.logged);
        const std::vector<UGCDetails> items = QueryAll(1);
        const UGCDetails* item = Titled(items, c.level);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->mTags, c.tags);
    }
}

namespace
{
// One copy of the game publishing its own version of level race<r> each
// round. The other copy runs the same rounds; the two meet once both have
// scanned their items and found none carrying the level, so both send a new
// item at the same moment. False when a round did not run through.
bool PublishRaceRounds(const std::string& copy, int32_t rounds, int waitFd, int signalFd)
{
    bool ranThrough = true;
    for (int32_t r = 0; r < rounds; ++r)
    {
        HandOver("race" + std::to_string(r), copy + " " + std::to_string(r), RaceLevel(copy, r), 7);
        for (int32_t frame = 0; frame < 100 && gWorkshopState != 4; ++frame)
        {
            IntegrationRunCallbacks();
            gWorkshop.Update();
        }
        char token = 'r';
        ranThrough = ranThrough && gWorkshopState == 4 && write(signalFd, &token, 1) == 1 &&
                     read(waitFd, &token, 1) == 1;
        ranThrough = ranThrough && PublishFrames().back() == 0;
    }
    return ranThrough;
}
} // namespace

// Two copies of the game, played by one player on one machine, publish the
// same level at once, each with its own bytes: neither copy's item may
// carry the other's level.
TEST_F(WorkshopPublishTest, TwoCopiesPublishingOneLevelAtOnceEachPublishTheirOwnBytes)
{
    constexpr int32_t kRounds = 24;
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const bool ok = PublishRaceRounds("copy two", kRounds, toChild[0], toParent[1]);
        _exit(ok ? 0 : 1);
    }
    const bool ranThrough = PublishRaceRounds("copy one", kRounds, toParent[0], toChild[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
    {
        close(fd);
    }
    EXPECT_TRUE(ranThrough);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's rounds did not run through";

    int32_t foreign = 0;
    for (int32_t r = 0; r < kRounds; ++r)
    {
        const std::vector<UGCDetails> items = QueryAll(1, ("race" + std::to_string(r)).c_str());
        EXPECT_EQ(items.size(), 2u) << "round " << r;
        for (const char* copy : {"copy one", "copy two"})
        {
            const UGCDetails* item = Titled(items, copy + std::string(" ") + std::to_string(r));
            ASSERT_NE(item, nullptr) << copy << ", round " << r;
            foreign += ItemFile(item->mPublishedFileId, false) == RaceLevel(copy, r) ? 0 : 1;
        }
    }
    EXPECT_EQ(foreign, 0) << "items carrying the other copy's level";
    // Each copy took its staged files away once its publish was over.
    const std::string cloud = mStore.mFolder / "store/accounts/" + std::to_string(kAlice) + "/cloud";
    for (const auto& entry : std::filesystem::directory_iterator(cloud))
    {
        EXPECT_NE(entry.path().filename().string().rfind("staging.", 0), 0u) << entry.path();
    }
}

TEST_F(WorkshopPublishTest, APublishThatCannotBeSentIsLoggedAsAFailure)
{
    // The staged name of so long a level is longer than the cloud space takes.
    const std::string level(245, 'x');
    LogCapture log;
    HandOver(level, "Too long", "bytes", 3);
    EXPECT_EQ(PublishFrames(), (std::vector<int32_t>{1, 4, 0}));
    EXPECT_EQ(log.LinesWith("Workshop: the level " + level + " could not be written to the cloud space; the publish failed").size(), 1u);
    EXPECT_TRUE(QueryAll(1).empty());
}

namespace
{
// The process id a leftover's name ends in.
long TrailingNumber(const std::string& path)
{
    const size_t start = path.find_last_not_of("0123456789") + 1;
    return start < path.size() ? std::strtol(path.c_str() + start, nullptr, 10) : -1;
}
} // namespace

// A publish cut short at each step of its saving in turn, made through the
// Workshop as the game makes it: the store lists only whole items holding
// the level sent, the cut processes leave nothing but their own staging,
// and the next start takes that away, keeping what a running game or a
// newer one may still be writing.
TEST_F(WorkshopPublishTest, APublishCutShortAtAnyStepListsNoHalfItemAndTheNextStartTakesItsLeftovers)
{
    if (std::getenv("CUT_PUBLISH_STORE") == nullptr)
    {
        const std::string store = StoreFolder();
        LevelStore view;
        ASSERT_TRUE(view.Open(store));
        std::set<long> cut;
        bool ranThrough = false;
        for (int32_t step = 1; step <= 200 && !ranThrough; ++step)
        {
            SCOPED_TRACE("cut at step " + std::to_string(step));
            const std::string level = "cut" + std::to_string(step);
            const CutOutcome outcome = RunCutShort({"step", step}, [&] {
                HandOver(level, level, "level " + level, 9);
                PublishFrames();
            });
            ranThrough = !outcome.mKilled;
            if (outcome.mKilled)
            {
                cut.insert(outcome.mPid);
            }
            for (PublishedFileId id : view.ListItemIds())
            {
                StoreItem item;
                ASSERT_TRUE(view.ReadItem(id, item)) << "item " << id << " is listed but not whole";
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(view.ReadItemContent(id, false, bytes));
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "level " + item.mTitle);
            }
        }
        EXPECT_TRUE(ranThrough);
        EXPECT_GT(cut.size(), 20u) << "the publish is cut at every step it has";
        const std::vector<std::string> leftovers = SaveLeftovers(store);
        EXPECT_FALSE(leftovers.empty());
        for (const std::string& leftover : leftovers)
        {
            EXPECT_EQ(cut.count(TrailingNumber(leftover)), 1u) << leftover << " is not of a cut process";
        }
        // This process runs on while the next start looks: its staging stays.
        const std::string running = store + "items/.staging-1-" + std::to_string(getpid());
        std::filesystem::create_directory(running);
        WriteText(running + "/file", "being filled");
        setenv("CUT_PUBLISH_STORE", store.c_str(), 1);
        setenv("CUT_PUBLISH_LEFTOVERS", std::to_string(leftovers.size()).c_str(), 1);
    }
    RunInFreshProcess([] {
        const std::string store = std::getenv("CUT_PUBLISH_STORE");
        const int32_t leftovers = std::atoi(std::getenv("CUT_PUBLISH_LEFTOVERS"));
        // Newer than this start: an ended process's staging may be another
        // game's publish under way whose process id came round again.
        const std::string newer = "items/.staging-2-" + std::to_string(EndedProcessId());
        std::filesystem::create_directory(store + newer);
        WriteText(store + newer + "/file", "newer");
        IntegrationStop();
        SetStoreFolder(store);
        ASSERT_TRUE(IntegrationStart());
        EXPECT_EQ(RemoveStoreLeftovers(), leftovers);
        std::vector<std::string> left = SaveLeftovers(store);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"items/.staging-1-" + std::to_string(getppid()), newer}));
    });
    unsetenv("CUT_PUBLISH_STORE");
    unsetenv("CUT_PUBLISH_LEFTOVERS");
}

TEST(WorkshopCarrier, OnlyAnItemWhoseFirstTagIsTheLevelNameCarriesIt)
{
    const struct
    {
        const char* tags;
        bool carries;
    } cases[] = {{"lev0_1,,,alice", true},     {"lev0_1", true},          {"lev0_12,,,alice", false},
                 {"lev0_10", false},           {"alice,,,lev0_1", false}, {"xlev0_1,,,alice", false},
                 {"lev0_", false},             {"", false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ItemCarriesLevel(c.tags, "lev0_1"), c.carries) << c.tags;
    }
    EXPECT_FALSE(ItemCarriesLevel("", ""));
    EXPECT_FALSE(ItemCarriesLevel(nullptr, "lev0_1"));
}
