// Browsing shared levels: pages of ten taken one result per frame, the
// items' texts and tags, their level files and thumbnails written into the
// download slots, waiting for the service, and what the store may hold
// that the game must not trust.

#include "WorkshopFixture.h"

#include "support/AllocationCount.h"
#include "support/LogCapture.h"

#include <chrono>
#include <vector>

using namespace Platform;

namespace
{
// The text carries the result number, so the contents of a slot's file tell which result was
// written there.
std::vector<uint8_t> LevelBytes(int32_t result)
{
    return Bytes("level container of result " + std::to_string(result));
}

// Small pictures keep the stores quick to fill; the Workshop passes on
// whatever bytes it receives.
std::vector<uint8_t> PictureBytes(int32_t result)
{
    // Each byte is the result number, so pictures of different results differ for the counts
    // seeded here, at most 25.
    return std::vector<uint8_t>(1024, static_cast<uint8_t>(result));
}

// Results rank by score, then by id: published in order, result n is the
// n-th level published.
void Seed(int32_t count)
{
    // Counts from 1 so that the number in the name, the title and both files equals the rank the
    // result gets in a query.
    for (int32_t result = 1; result <= count; ++result)
    {
        const std::string name = "lev3_" + std::to_string(result);
        PublishLevel(name, LevelBytes(result), PictureBytes(result), "Level " + std::to_string(result),
                     PublisherTags(name, "alice", "background_industrial"));
    }
}
} // namespace

// Each browse must walk through all the returned results, also those before and after the shown
// page, but only the ten of the page may leave files behind. Slots are numbered from the start of
// the page, not of the query.
TEST_F(WorkshopTest, APageListsItsTenResultsInSlotsAndSkipsTheRestWithoutDownloads)
{
    struct Shown
    {
        int32_t page;
        int32_t first; // the first result listed
        int32_t listed;
        bool next; // a further page is offered
    };
    // With 12 stored, page 2 begins at result 11 and lists 2. With 25 stored, page 3 lists results
    // 21 to 25, and page 1 lists 1 to 10 with more to follow.
    const struct
    {
        int32_t stored;
        std::vector<Shown> pages;
    } stores[] = {{12, {{2, 11, 2, false}}}, {25, {{3, 21, 5, false}, {1, 1, 10, true}}}};
    for (const auto& s : stores)
    {
        // Made anew for each count; the pages of one count share it.
        ScopedStore store;
        Seed(s.stored);
        for (const Shown& c : s.pages)
        {
            SCOPED_TRACE(testing::Message() << s.stored << " stored, page " << c.page);
            // Clears what the previous page wrote, so that a file found later can only come from
            // this browse.
            for (int32_t slot = 0; slot < Workshop::kSlotCount; ++slot)
            {
                std::filesystem::remove(SlotPath(slot, ".txt.le"));
                std::filesystem::remove(SlotPath(slot, "_image.txt"));
            }
            gWorkshop = Workshop{};
            // Starts at the full ten, so a count of 2 or 5 afterwards must have been set by the
            // browse.
            Page().mEntryCount = 10;

            Browse(c.page);
            // Pages 1 to 5 share one page of the service, so the query for page 3 still returns
            // all 25 results and not just the five that get listed.
            EXPECT_EQ(gWorkshop.mReturnedCount, s.stored);
            // One result a frame, handled within its frame.
            gWorkshop.Update();
            EXPECT_EQ(gWorkshop.mResultsLeft, s.stored - 1);
            EXPECT_EQ(gWorkshop.mNextResult, 1);
            // One result is already taken. With 25 stored, 24 steps remain for results and at most
            // one more to close the query, which makes 25.
            EXPECT_LE(RunUntilDone(), s.stored);
            EXPECT_EQ(gWorkshop.mListedCount, c.listed);
            EXPECT_EQ(Page().mEntryCount, c.listed);
            for (int32_t slot = 0; slot < Workshop::kSlotCount; ++slot)
            {
                // Listed slots fill from 0 without gaps. The slots after them must have neither
                // file.
                const bool listed = slot < c.listed;
                ASSERT_EQ(std::filesystem::exists(SlotPath(slot, ".txt.le")), listed) << "slot " << slot;
                ASSERT_EQ(std::filesystem::exists(SlotPath(slot, "_image.txt")), listed) << "slot " << slot;
                if (listed)
                {
                    // Maps a slot back to its result: on page 3, slot 4 holds result 21 + 4 = 25.
                    const int32_t result = c.first + slot;
                    EXPECT_EQ(gWorkshop.mItems[slot].mTitle, "Level " + std::to_string(result));
                    EXPECT_EQ(gWorkshop.mItems[slot].mOwner, "alice");
                    const std::string level = ReadText(SlotPath(slot, ".txt.le"));
                    EXPECT_EQ(std::vector<uint8_t>(level.begin(), level.end()), LevelBytes(result));
                    const std::string picture = ReadText(SlotPath(slot, "_image.txt"));
                    EXPECT_EQ(std::vector<uint8_t>(picture.begin(), picture.end()), PictureBytes(result));
                }
            }
            // The front end offers a next page only while results are left beyond this one.
            EXPECT_EQ(gWorkshop.mReturnedCount > gWorkshop.mItemsPerPage * gWorkshop.mPage, c.next);
        }
    }
}

// The filter is applied by the query itself: results of other worlds are not returned at all,
// rather than being skipped while listing.
TEST_F(WorkshopTest, TheFilterWorldNarrowsTheQueryAndAnEmptyResultListsNothing)
{
    ScopedStore store;
    // The two levels differ in their background tag, which is what world 3 has to match.
    PublishLevel("lev3_0", LevelBytes(1), PictureBytes(1), "Factory",
                 PublisherTags("lev3_0", "alice", "background_industrial"));
    PublishLevel("lev0_0", LevelBytes(2), PictureBytes(2), "Hill",
                 PublisherTags("lev0_0", "alice", "background_sunnyhills"));

    gWorkshopFilter.mWorld = 3;
    Browse(1);
    RunUntilDone();
    EXPECT_EQ(Page().mEntryCount, 1);
    EXPECT_EQ(gWorkshop.mItems[0].mTitle, "Factory");
    EXPECT_EQ(gWorkshop.mItems[0].mBackgroundTagText, "background_industrial");

    // No level of the jungle: the page empties and the query goes back.
    gWorkshopFilter.mWorld = 1;
    Browse(1);
    EXPECT_EQ(gWorkshop.mReturnedCount, 0);
    // The handle is kept here because the closing step sets mQuery to 0, and the release check
    // below still needs it.
    const uint64_t query = gWorkshop.mQuery;
    EXPECT_NE(query, 0u);
    // Without results there is only the closing step, which also has to bring the entry count down
    // to 0.
    EXPECT_EQ(RunUntilDone(), 1);
    EXPECT_EQ(Page().mEntryCount, 0);
    EXPECT_EQ(gWorkshop.mQuery, 0u);
    // A handle can be released once. A second release that fails shows that the Workshop has
    // already given it back.
    EXPECT_FALSE(ReleaseQueryUGCRequest(query)) << "the empty query was released already";
}

// Where a list holds two tags of one group, the winner depends on the order in which the Workshop
// searches, not on their order in the list. The item lev5_2 names space before underground, yet
// gets 11 and not the 4 that space alone gives lev5_3.
TEST_F(WorkshopTest, ResultsAreReadFromTheirTagListsInTheSearchOrder)
{
    ScopedStore store;
    const struct
    {
        std::vector<std::string> tags;
        int32_t players;
        int32_t mode;
        int32_t background;
    } items[] = {
        {{"lev5_0", ",", "players_none", ",", "players_two"}, 0, 0, 0},
        {{"lev5_1", "background_jungle", "background_beach", "mode_versus", "mode_coop"}, 0, 5, 5},
        {{"lev5_2", "background_space", "background_underground", "players_three"}, 3, 5, 11},
        {{"lev5_3", "background_space", "players_four", "mode_timerun"}, 4, 3, 4},
        {{"lev5_4", "background_mountains", "background_lab"}, 4, 3, 6},
    };
    // Each item lands in slot 0 of its own browse, so a group without a
    // match keeps what the slot held.
    int32_t score = 100;
    for (const auto& item : items)
    {
        // The first tag serves as name and title too, so the listed item can be recognised by it.
        const PublishedFileId id = PublishLevel(item.tags[0], LevelBytes(1), PictureBytes(1), item.tags[0], item.tags);
        // Each item scores one more than the one before and so ranks first. With equal scores the
        // lower id would win and the first item would stay in slot 0.
        StoreSetVoteScore(id, score++);
        SCOPED_TRACE(item.tags[0]);
        Browse(1);
        RunUntilDone();
        const WorkshopItem& listed = gWorkshop.mItems[0];
        // Stops here if another item took the slot, as the ids below would then belong to the
        // wrong tag list.
        ASSERT_EQ(listed.mTitle, item.tags[0]);
        EXPECT_EQ(listed.mPlayersId, item.players);
        EXPECT_EQ(listed.mModeId, item.mode);
        EXPECT_EQ(listed.mBackgroundId, item.background);
        // Id and text must agree even when kept from an earlier item: lev5_4 has no players tag
        // and still shows the 4 and the text of lev5_3.
        EXPECT_EQ(listed.mPlayersTagText, gPlayersTags[item.players]);
        EXPECT_EQ(listed.mModeTagText, gModeTags[item.mode]);
        EXPECT_EQ(listed.mBackgroundTagText, gBackgroundTags[item.background]);
    }
}

// StartQuery and Update wait for their answers inside the call, so the polls, the printed lines
// and the time limit can all be observed around a single call.
TEST_F(WorkshopTest, EachUnansweredPollPrintsAWaitingLineAndARequestNeverAnsweredIsGivenUp)
{
    ScopedStore store;
    Seed(1);
    // Two polls go unanswered before the answer comes, which gives exactly two lines, counted from
    // 0.
    SetCompletionPolls(2);
    testing::internal::CaptureStdout();
    Browse(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Waiting 0 cycles.\nWaiting 1 cycles.\n");
    EXPECT_EQ(gWorkshop.mReturnedCount, 1);

    // The details of the result never come.
    SetCompletionPolls(1 << 30);
    LogCapture log;
    testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    gWorkshop.Update();
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string printed = testing::internal::GetCapturedStdout();
    // The lower bound shows that the full limit was waited out; the upper one leaves two seconds
    // for a slow machine.
    EXPECT_GE(waited, std::chrono::milliseconds(Workshop::kWaitLimitMs));
    EXPECT_LT(waited, std::chrono::milliseconds(Workshop::kWaitLimitMs + 2000));
    // Only the beginning is compared, because the number of lines depends on how many polls fit
    // into the limit.
    EXPECT_EQ(printed.rfind("Waiting 0 cycles.\nWaiting 1 cycles.\n", 0), 0u);
    EXPECT_EQ(log.LinesWith("Workshop: a request got no answer in time").size(), 1u);
    EXPECT_EQ(log.LinesWith("Workshop: a request got no answer in time")[0].rfind("1 ", 0), 0u)
        << "logged as an error";
    // All three must be cleared when the request is given up. RunUntilDone, for one, takes a
    // browse as finished only once mBusy is 0.
    EXPECT_EQ(gWorkshop.mBusy, 0);
    EXPECT_EQ(gWorkshop.mLevelPending, 0);
    EXPECT_EQ(gWorkshop.mPreviewPending, 0);

    // The browse finishes without the item.
    SetCompletionPolls(0);
    // The step that gave up has used the only result, so a single closing step is left.
    EXPECT_EQ(RunUntilDone(), 1);
    EXPECT_EQ(gWorkshop.mListedCount, 0);
    EXPECT_EQ(Page().mEntryCount, 0);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(0, ".txt.le")));
}

TEST_F(WorkshopTest, DownloadsTooLargeForTheirBufferAreRefusedAndShortOnesWrittenAsTheyCame)
{
    ScopedStore store;
    // One byte more than the buffer holds, the smallest size that must be refused.
    const std::vector<uint8_t> oversized(kDownloadBufferSize + 1, 'x');
    // The length is given because a string built from the literal alone would end at its first
    // zero byte.
    const std::vector<uint8_t> truncated = Bytes(std::string("\x03\x00\x00", 3));
    const std::vector<uint8_t> shortPicture(1000, 0x7f);
    const std::vector<uint8_t> widePicture(262144 + 1, 0x11);
    // No scores are set, so the publishing order decides and these four land in slots 0 to 3.
    PublishLevel("lev3_0", oversized, PictureBytes(1), "Oversized", {"lev3_0"});
    PublishLevel("lev3_1", truncated, PictureBytes(2), "Truncated", {"lev3_1"});
    PublishLevel("lev3_2", LevelBytes(3), shortPicture, "Short picture", {"lev3_2"});
    PublishLevel("lev3_3", LevelBytes(4), widePicture, "Wide picture", {"lev3_3"});
    // An earlier browse left levels in the slots.
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        // Being longer than the new contents, the old text would leave a tail behind if a file
        // were overwritten without being cut to its new length.
        WriteText(SlotPath(slot, ".txt.le"), "stale level of an earlier item, longer than the new ones");
        WriteText(SlotPath(slot, "_image.txt"), "stale picture");
    }

    LogCapture log;
    Browse(1);
    RunUntilDone();
    EXPECT_EQ(Page().mEntryCount, 4) << "every item is listed";
    EXPECT_EQ(gWorkshop.mItems[0].mTitle, "Oversized");
    EXPECT_FALSE(std::filesystem::exists(SlotPath(0, ".txt.le"))) << "no stale level under the new title";
    EXPECT_EQ(ReadText(SlotPath(1, ".txt.le")), std::string("\x03\x00\x00", 3));
    EXPECT_EQ(ReadText(SlotPath(2, "_image.txt")), std::string(1000, 0x7f));
    EXPECT_FALSE(std::filesystem::exists(SlotPath(3, "_image.txt")));
    // The two files of an item are handled separately: the refused picture does not cost slot 3
    // its level.
    EXPECT_EQ(ReadText(SlotPath(3, ".txt.le")), std::string("level container of result 4"));
    const std::vector<std::string> refused = log.LinesWith("is larger than its buffer");
    // One refusal for the level in slot 0 and one for the picture in slot 3, logged in that order.
    // The checks below index both lines.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("10000001 bytes"), std::string::npos);
    EXPECT_NE(refused[0].find("userlevel0.txt.le is removed"), std::string::npos);
    EXPECT_NE(refused[1].find("userlevel3_image.txt is removed"), std::string::npos);
    EXPECT_EQ(refused[0].rfind("1 ", 0), 0u);
}

TEST_F(WorkshopTest, ADownloadModeOfOneFileLeavesNoFlagPendingAndTheBrowseGoesOn)
{
    ScopedStore store;
    Seed(3);
    // Mode 1 fetches the level alone; 0 and 7 fetch the picture alone. Browse uses 2 for both.
    const struct
    {
        int32_t mode;
        bool level;
        bool picture;
    } cases[] = {{1, true, false}, {0, false, true}, {7, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            std::filesystem::remove(SlotPath(slot, ".txt.le"));
            std::filesystem::remove(SlotPath(slot, "_image.txt"));
        }
        Page().mEntryCount = 10;
        // Set by hand, since Browse would put the download mode back to 2.
        gWorkshop.mPage = 1;
        gWorkshop.mSteamPage = 1;
        gWorkshop.mDownloadMode = c.mode;
        gWorkshopBrowsing = 1;
        gWorkshop.StartQuery(true);
        // Three results and the closing step. A browse that never finished would give 81, the
        // default limit plus one.
        EXPECT_EQ(RunUntilDone(), 4);
        EXPECT_EQ(Page().mEntryCount, 3);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(std::filesystem::exists(SlotPath(slot, ".txt.le")), c.level);
            EXPECT_EQ(std::filesystem::exists(SlotPath(slot, "_image.txt")), c.picture);
        }
    }
}

TEST_F(WorkshopTest, AStepWithNothingToBrowseOrPublishAllocatesNothing)
{
    ScopedStore store;
    Seed(2);
    Browse(1);
    RunUntilDone();
    ASSERT_EQ(Page().mEntryCount, 2);
    // Begins after the browse has ended, so its allocations are not counted and the frames below
    // measure the idle path alone.
    AllocationWatch watch(true);
    for (int32_t frame = 0; frame < 1000; ++frame)
    {
        IntegrationRunCallbacks();
        gWorkshop.Update();
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
}
