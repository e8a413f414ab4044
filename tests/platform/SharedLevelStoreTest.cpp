// The shared-level store through the calls the Workshop makes: two players
// of one machine publish, list, page, filter, download and update levels
// with nothing but the store folder between them.

#include "platform/StoreClient.h"

#include "game/Game.h"
#include "platform/LevelStore.h"
#include "platform/Shell.h"
#include "workshop/Workshop.h"

#include "support/AllocationCount.h"
#include "support/CutShort.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;

namespace
{
// The length 34 is passed because the string constructor would otherwise stop at the zero byte: 16
// bytes before it, the zero itself and 17 after it. A store that treated the level as text would
// hand back 16 bytes and fail the comparisons below.
const std::vector<uint8_t> kLevel = Bytes(std::string("level container \0 with a zero byte", 34));
const std::vector<uint8_t> kPicture(262144, 0x5a);

// Asks the store anew on every call, so a call after an update sees the new files. The file
// handles in the result serve only the run that asked, so callers ask again after PlayAs.
PublishedFileDetailsResult Details(PublishedFileId id)
{
    return Await<PublishedFileDetailsResult>(GetPublishedFileDetails(id, 0));
}
} // namespace

// The test goes through PlayAs for each change of player, so what bob sees of alice's level has
// come through the store folder. Details is asked again after each change, because the handles it
// gives belong to one run.
TEST_F(StoreTest, ALevelPublishedByOnePlayerIsFoundAndDownloadedByAnother)
{
    const PublishedFileId id = PublishLevel("lev3_0", kLevel, kPicture, "Alice's factory",
                                            PublisherTags("lev3_0", "alice", "background_industrial"));
    ASSERT_NE(id, 0u);

    PlayAs(kBob, "bob");
    const std::vector<UGCDetails> listed = QueryAll(1, "background_industrial");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].mPublishedFileId, id);
    // Tags verbatim and in order: the "," tags read as empty places in the list.
    EXPECT_STREQ(listed[0].mTags, "lev3_0,,,alice,,,background_industrial,,,mode_coop,,,players_two");

    const PublishedFileDetailsResult details = Details(id);
    EXPECT_EQ(details.mResult, kResultOK);
    EXPECT_STREQ(details.mTitle, "Alice's factory");
    EXPECT_STREQ(details.mTags, listed[0].mTags);
    EXPECT_EQ(details.mOwner, kAlice);
    EXPECT_EQ(details.mConsumerAppId, kStoreApplicationId);
    EXPECT_EQ(GetFriendPersonaName(details.mOwner), "alice");
    EXPECT_EQ(DownloadAll(details.mFile), kLevel);
    EXPECT_EQ(DownloadAll(details.mPreviewFile), kPicture);

    // Only its owner updates an item: bob's commit changes nothing.
    ASSERT_TRUE(FileWrite("UserLevels/lev3_0.txt.le", "bob", 3));
    // An update takes three steps: make a handle for the item, name the cloud files to take,
    // commit. The first two succeed for bob as well; ownership is judged at the commit, so the
    // refusal shows only in the awaited result.
    UGCUpdateHandle update = CreatePublishedFileUpdateRequest(id);
    ASSERT_TRUE(UpdatePublishedFileFile(update, "UserLevels/lev3_0.txt.le"));
    EXPECT_EQ(Await<UpdatePublishedFileResult>(CommitPublishedFileUpdate(update)).mResult, kResultAccessDenied);
    EXPECT_EQ(DownloadAll(Details(id).mFile), kLevel);

    // The owner's update replaces both files and keeps the id, title and tags.
    PlayAs(kAlice, "alice");
    // Both new contents differ from the first ones, the level in length too, so a download that
    // still gave the old files could not pass for the new.
    const std::vector<uint8_t> newLevel = Bytes("the level, redrawn");
    const std::vector<uint8_t> newPicture(262144, 0x11);
    ASSERT_TRUE(FileWrite("UserLevels/lev3_0.txt.le", newLevel.data(), static_cast<int32_t>(newLevel.size())));
    ASSERT_TRUE(FileWrite("UserLevels/lev3_0_image.txt", newPicture.data(), 262144));
    // A fresh handle for the owner's own commit. Only the two files are set on it, so the title
    // and tags compared below must come through from the first publish.
    update = CreatePublishedFileUpdateRequest(id);
    ASSERT_TRUE(UpdatePublishedFileFile(update, "UserLevels/lev3_0.txt.le"));
    ASSERT_TRUE(UpdatePublishedFilePreviewFile(update, "UserLevels/lev3_0_image.txt"));
    const UpdatePublishedFileResult updated = Await<UpdatePublishedFileResult>(CommitPublishedFileUpdate(update));
    EXPECT_EQ(updated.mResult, kResultOK);
    EXPECT_EQ(updated.mPublishedFileId, id);

    PlayAs(kBob, "bob");
    const PublishedFileDetailsResult after = Details(id);
    EXPECT_STREQ(after.mTitle, "Alice's factory");
    EXPECT_STREQ(after.mTags, details.mTags);
    EXPECT_EQ(after.mTimeCreated, details.mTimeCreated);
    // Strictly later, so the stored time has to move on even though the update follows the publish
    // closely; the creation time above must not move at all.
    EXPECT_GT(after.mTimeUpdated, details.mTimeUpdated);
    EXPECT_EQ(DownloadAll(after.mFile), newLevel);
    EXPECT_EQ(DownloadAll(after.mPreviewFile), newPicture);
    // The update must rewrite the item in place; a second listing here would mean that it had
    // published a new one.
    EXPECT_EQ(QueryAll(1).size(), 1u);
}

TEST_F(StoreTest, ResultsReachTheirSlotOnlyInsideThePumpAndOnlyOnce)
{
    const PublishedFileId id = PublishLevel("lev0_0", kLevel, kPicture, "one", PublisherTags("lev0_0", "alice", "background_sunnyhills"));
    struct Case
    {
        int32_t mPolls;
        bool mPoll; // false: nobody polls, only the pump runs
    };
    // The wait can be used up in two ways. With 2 polls, IsAPICallCompleted says no twice and yes
    // the third time, after which one pump run delivers; without polling, two pump runs deliver
    // nothing and the third delivers. With 0 polls the first question or the first run is enough.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{0, false}, Case{2, false}})
    {
        SCOPED_TRACE("polls " + std::to_string(c.mPolls) + (c.mPoll ? ", polled" : ", pumped only"));
        SetCompletionPolls(c.mPolls);
        ResultCatcher<PublishedFileDetailsResult> catcher;
        CallResult<ResultCatcher<PublishedFileDetailsResult>, PublishedFileDetailsResult> slot;
        const APICallHandle call = GetPublishedFileDetails(id, 0);
        ASSERT_NE(call, kInvalidAPICall);
        slot.Set(call, &catcher, &ResultCatcher<PublishedFileDetailsResult>::OnResult);
        if (c.mPoll)
        {
            // Starts as true so that the check after the loop proves the completed call has
            // cleared it.
            bool failed = true;
            int32_t notYet = 0;
            // The bound of 10 keeps a call that never completes from hanging the test; it would
            // then fail on the count, 10 against 0 or 2.
            while (!IsAPICallCompleted(call, &failed) && notYet < 10)
            {
                ++notYet;
            }
            EXPECT_EQ(notYet, c.mPolls);
            EXPECT_FALSE(failed);
            // Completed, but only the pump hands the result on.
            EXPECT_TRUE(catcher.mResults.empty());
            IntegrationRunCallbacks();
        }
        else
        {
            for (int32_t run = 0; run < c.mPolls; ++run)
            {
                IntegrationRunCallbacks();
                EXPECT_TRUE(catcher.mResults.empty()) << "delivered at pump run " << run;
            }
            IntegrationRunCallbacks();
        }
        ASSERT_EQ(catcher.mResults.size(), 1u);
        EXPECT_EQ(catcher.mResults[0].mPublishedFileId, id);
        // Delivery empties the slot, which is why the further pump run below has nothing to hand
        // on and the count stays at one.
        EXPECT_EQ(slot.Call(), kInvalidAPICall);
        IntegrationRunCallbacks();
        EXPECT_EQ(catcher.mResults.size(), 1u);
    }
}

TEST_F(StoreTest, ASlotHoldsOneRequestAndAResultNobodyWaitsForIsDropped)
{
    const PublishedFileId first = PublishLevel("lev0_0", kLevel, kPicture, "first", {"lev0_0"});
    const PublishedFileId second = PublishLevel("lev0_1", kLevel, kPicture, "second", {"lev0_1"});
    SetCompletionPolls(1);

    // Registering a second request drops the first one's result.
    ResultCatcher<PublishedFileDetailsResult> catcher;
    CallResult<ResultCatcher<PublishedFileDetailsResult>, PublishedFileDetailsResult> slot;
    slot.Set(GetPublishedFileDetails(first, 0), &catcher, &ResultCatcher<PublishedFileDetailsResult>::OnResult);
    slot.Set(GetPublishedFileDetails(second, 0), &catcher, &ResultCatcher<PublishedFileDetailsResult>::OnResult);
    // With one poll to wait, both requests are due by the second run. The two runs after that
    // would show a late delivery of the dropped first request.
    for (int run = 0; run < 4; ++run)
    {
        IntegrationRunCallbacks();
    }
    ASSERT_EQ(catcher.mResults.size(), 1u);
    EXPECT_EQ(catcher.mResults[0].mPublishedFileId, second);

    // Handle 0 is never registered.
    slot.Set(kInvalidAPICall, &catcher, &ResultCatcher<PublishedFileDetailsResult>::OnResult);
    // The slot was already empty after its delivery; setting it with the invalid handle has to
    // leave it so.
    EXPECT_EQ(slot.Call(), kInvalidAPICall);

    // Completed and pumped with no slot waiting: gone for a slot set later.
    const APICallHandle unwatched = GetPublishedFileDetails(first, 0);
    // The first run uses up the single poll and the second completes the request. With no slot
    // registered by then its result is thrown away, so the slot set afterwards gets nothing and
    // the catcher still holds one result.
    IntegrationRunCallbacks();
    IntegrationRunCallbacks();
    slot.Set(unwatched, &catcher, &ResultCatcher<PublishedFileDetailsResult>::OnResult);
    IntegrationRunCallbacks();
    EXPECT_EQ(catcher.mResults.size(), 1u);

    // A failed request still completes and delivers, with empty fields.
    const PublishedFileDetailsResult missing = Await<PublishedFileDetailsResult>(GetPublishedFileDetails(9999, 0));
    EXPECT_NE(missing.mResult, kResultOK);
    EXPECT_STREQ(missing.mTitle, "");
    EXPECT_EQ(missing.mFile, kInvalidUGCHandle);
}

TEST_F(StoreTest, QueriesRankByScoreThenIdInPagesOfFiftyAndFilterByWholeTags)
{
    // 120 levels: every third in the jungle, scores with many ties.
    std::vector<std::pair<int32_t, PublishedFileId>> ranking;
    std::set<PublishedFileId> jungle;
    for (int i = 0; i < 120; ++i)
    {
        const std::string name = "lev1_" + std::to_string(i);
        const std::string background = i % 3 == 0 ? "background_jungle" : "background_beach";
        const PublishedFileId id = PublishLevel(name, kLevel, Bytes("p"), name, PublisherTags(name, "alice", background));
        // As 7 and 13 share no factor, the scores run through all of 0 to 12 in every 13 levels:
        // 0, 7, 1, 8 and so on, with level 13 back at 0. Over 120 levels each score is held by
        // nine or ten, so the order within a tie is put to the test throughout.
        const int32_t score = (i * 7) % 13;
        ASSERT_TRUE(StoreSetVoteScore(id, score));
        ranking.emplace_back(score, id);
        if (i % 3 == 0)
        {
            jungle.insert(id);
        }
    }
    // Another application's item is never listed.
    PublishLevel("other", kLevel, kPicture, "other", {"background_jungle"}, kStoreApplicationId + 1);
    // The expected order, worked out apart from the store: higher score first and, among equal
    // scores, the lower id first. Without the second rule ties could change places between two
    // page queries, and a level could show up twice or not at all.
    std::sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    PlayAs(kBob, "bob");
    std::vector<PublishedFileId> seen;
    // The pages count from 1, and 50 + 50 + 20 makes the 120 levels. The other application's item
    // would make page 3 hold 21. A page past the end is an empty result and not an error.
    for (const auto& [page, count] : {std::pair<uint32_t, size_t>{1, 50}, {2, 50}, {3, 20}, {4, 0}})
    {
        const std::vector<UGCDetails> results = QueryAll(page);
        EXPECT_EQ(results.size(), count) << "page " << page;
        for (const UGCDetails& result : results)
        {
            seen.push_back(result.mPublishedFileId);
        }
    }
    ASSERT_EQ(seen.size(), ranking.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i], ranking[i].second) << "rank " << i;
    }

    const std::vector<UGCDetails> tagged = QueryAll(1, "background_jungle");
    // Levels 0, 3, 6 up to 117 make 40, which fit in one page. The other application's item bears
    // the same tag, so 41 would mean that the application was not looked at.
    EXPECT_EQ(tagged.size(), 40u);
    for (const UGCDetails& result : tagged)
    {
        EXPECT_EQ(jungle.count(result.mPublishedFileId), 1u);
    }
    // A tag matches whole: neither a part of a tag nor the joined list.
    EXPECT_TRUE(QueryAll(1, "background_jung").empty());
    // Thirty other levels have names that begin with this one, lev1_10 to lev1_19 and lev1_100 to
    // lev1_119, so a match by prefix would return 31.
    EXPECT_TRUE(QueryAll(1, "lev1_1").size() == 1u);
    EXPECT_TRUE(QueryAll(1, "mode_coop,").empty());
    // With no tag the filter is off, and asking for the other application finds the one item that
    // the queries above must leave out.
    EXPECT_EQ(QueryAll(1, nullptr, kStoreApplicationId + 1).size(), 1u);

    // Bob publishes one of his own: his list holds it alone; alice's lists
    // her 120, newest first.
    const PublishedFileId bobs = PublishLevel("lev2_0", kLevel, kPicture, "bob's", {"lev2_0"});
    // Runs one user query from end to end: create the handle, send it, read the results by index,
    // release it. The results are read before the release because they are reached through the
    // handle. The check inside is an EXPECT since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    const auto userQuery = [](AccountId account, uint32_t page) {
        const UGCQueryHandle query = CreateQueryUserUGCRequest(account, kUserListPublished, kMatchingItems,
                                                               kUserSortCreationNewestFirst, kStoreApplicationId,
                                                               kStoreApplicationId, page);
        const QueryCompletedResult done = Await<QueryCompletedResult>(SendQueryUGCRequest(query));
        std::vector<PublishedFileId> ids;
        for (uint32_t i = 0; i < done.mNumResultsReturned; ++i)
        {
            UGCDetails details;
            EXPECT_TRUE(GetQueryUGCResult(query, i, &details));
            ids.push_back(details.mPublishedFileId);
        }
        ReleaseQueryUGCRequest(query);
        return ids;
    };
    EXPECT_EQ(userQuery(kBob, 1), std::vector<PublishedFileId>{bobs});
    const std::vector<PublishedFileId> alicePage = userQuery(kAlice, 1);
    ASSERT_EQ(alicePage.size(), 50u);
    // The highest of alice's 120 ids is the newest of them. Her item for the other application was
    // published later still, so its absence at the front, and a third page of 20 instead of 21,
    // show that the user query keeps to the application too.
    EXPECT_EQ(alicePage.front(), *std::max_element(seen.begin(), seen.end()));
    EXPECT_TRUE(std::is_sorted(alicePage.begin(), alicePage.end(), std::greater<PublishedFileId>()));
    EXPECT_EQ(userQuery(kAlice, 3).size(), 20u);
}

TEST_F(StoreTest, HostileCloudNamesAreRefusedAndNothingIsWrittenOutsideTheStore)
{
    struct Case
    {
        std::string mName;
        bool mTaken;
    };
    // Refused are names that climb with "..", start at a root with either slash, have an empty or
    // "." part, are empty, or are longer than 255 bytes. The last two rows mark the near side of
    // the rules: exactly 255 bytes is taken, and so is a backslash between two parts.
    const Case cases[] = {
        {"../x", false},
        {"UserLevels/../../x", false},
        {mFolder / "absolute", false},
        {"\\rooted", false},
        {std::string(256, 'n'), false},
        {"", false},
        {"UserLevels//lev", false},
        {"./lev", false},
        {std::string(255, 'n'), true},
        {"UserLevels\\lev0_0.txt.le", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("name \"" + c.mName.substr(0, 40) + "\"");
        // Writing and sharing must agree on each name, since either of them alone could lead to a
        // path outside the account's folder.
        EXPECT_EQ(FileWrite(c.mName.c_str(), "x", 1), c.mTaken);
        EXPECT_EQ(Await<FileShareResult>(FileShare(c.mName.c_str())).mResult == kResultOK, c.mTaken);
    }
    EXPECT_FALSE(Exists(mFolder / "x"));
    EXPECT_FALSE(Exists(mFolder / "absolute"));
    // A refused preview name fails the publish, which still delivers.
    const char* tag = "t";
    // The array only points at the tag pointer, so both have to live until the publish call has
    // been made.
    ParamStringArray tags{&tag, 1};
    const PublishFileResult refused = Await<PublishFileResult>(
        PublishWorkshopFile("UserLevels/lev0_0.txt.le", "../x", kStoreApplicationId, "t", "d", kVisibilityPublic,
                            &tags, kFileTypeCommunity));
    EXPECT_NE(refused.mResult, kResultOK);
    // A failed publish gives the id 0, the value that the other tests here take as failure, and
    // leaves no half-made item in the listing.
    EXPECT_EQ(refused.mPublishedFileId, 0u);
    EXPECT_TRUE(QueryAll(1).empty());
}

TEST_F(StoreTest, AnItemWithADamagedOrMissingFileIsSkippedAndLogged)
{
    struct Case
    {
        const char* mFile;
        const char* mContent; // null: the file is removed
        const char* mWhat;
    };
    // The text files start with a count, then give each text's byte length and the text. So the
    // rows claim five texts without a proper length, a length of 3 before six letters, and 99 tags
    // with none following. The item rows lack the app, score and time lines, or have all six lines
    // but a visibility of 7.
    const Case cases[] = {
        {LevelStore::kDescriptionName, "5\nab", "description"},
        {LevelStore::kDescriptionName, "1\n3\nabcdef\n", "description"},
        {LevelStore::kTitleName, nullptr, "title"},
        {LevelStore::kTagsName, "99\n", "tags"},
        {LevelStore::kItemName, "visibility 0\nowner 1\n", "item"},
        {LevelStore::kItemName, "visibility 7\nowner 1\napp 404\nscore 0\ncreated 0\nupdated 0\n", "item"},
        {LevelStore::kFileName, nullptr, "level"},
        {LevelStore::kPreviewName, nullptr, "thumbnail"},
    };
    const PublishedFileId whole = PublishLevel("lev0_0", kLevel, kPicture, "whole", {"lev0_0"});
    LevelStore reader;
    ASSERT_TRUE(reader.Open(StoreFolder()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mFile) + (c.mContent != nullptr ? " damaged" : " missing"));
        // Each case hurts an item of its own, and the hurt ones stay in the store. The log is
        // therefore searched by id, and the last query has to pass over eight damaged items to
        // reach the whole one.
        const PublishedFileId id = PublishLevel("lev0_1", kLevel, kPicture, "hurt", {"lev0_1"});
        const std::string path = reader.ItemFolder(id) + c.mFile;
        if (c.mContent != nullptr)
        {
            WriteText(path, c.mContent);
        }
        else
        {
            ASSERT_EQ(std::remove(path.c_str()), 0);
        }
        // Capturing starts after the damage is done, so the lines found come from the two reads
        // below, by query and by id.
        LogCapture log;
        const std::vector<UGCDetails> listed = QueryAll(1, "lev0_1");
        EXPECT_TRUE(listed.empty());
        EXPECT_NE(Details(id).mResult, kResultOK);
        const std::vector<std::string> lines = log.LinesWith("item " + std::to_string(id) + " skipped");
        ASSERT_FALSE(lines.empty());
        // A search that may match only at position 0, so this asks that the line begins with "1 ".
        EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.mWhat), std::string::npos) << lines[0];
    }
    const std::vector<UGCDetails> all = QueryAll(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].mPublishedFileId, whole);
}

// A text of another game's item is shown in one line of a fixed buffer:
// its control characters are dropped and a text past 255 bytes is cut at
// the start of a character, each with a line naming the item and the text.
TEST_F(StoreTest, ItemTextsLoseControlCharactersAndAreCutAtACharacterWithALine)
{
    struct Case
    {
        const char* mFile;
        std::string mText;
        std::string mShown;
        std::string mLogged; // after "Shared-level store: item <id> "
    };
    // A cut at 255 bytes would keep the first half of the two-byte character, which is not valid
    // UTF-8. The cut has to step back to 254 and drop the character whole.
    const std::string accented = std::string(254, 'a') + "\xc3\xa9"; // 256 bytes, the last character two
    // In the first row the escape, the newline and the bell go, which makes three; "[31m" is made
    // of printable characters and stays. The last row shows that an unchanged text logs nothing.
    const Case cases[] = {
        {LevelStore::kTitleName, "Bad\x1b[31mTitle\n\x07", "Bad[31mTitle", "title: 3 control characters dropped"},
        {LevelStore::kDescriptionName, std::string(300, 'd'), std::string(255, 'd'), "description: 300 bytes cut to 255"},
        {LevelStore::kDescriptionName, accented, std::string(254, 'a'), "description: 256 bytes cut to 254"},
        {LevelStore::kTitleName, "Plain title", "Plain title", ""},
    };
    LevelStore reader;
    ASSERT_TRUE(reader.Open(StoreFolder()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLogged);
        const PublishedFileId id = PublishLevel("lev0_1", kLevel, kPicture, "title", {"lev0_1"});
        // Written in the store's own layout: one text, its length in bytes, the text. The length
        // must be right, or the item would be skipped as damaged before its text was cleaned; it
        // also lets the newline inside the first title count as text.
        WriteText(reader.ItemFolder(id) + c.mFile, "1\n" + std::to_string(c.mText.size()) + "\n" + c.mText + "\n");
        LogCapture log;
        const PublishedFileDetailsResult details = Details(id);
        ASSERT_EQ(details.mResult, kResultOK);
        const bool title = std::string(c.mFile) == LevelStore::kTitleName;
        EXPECT_EQ(std::string(title ? details.mTitle : details.mDescription), c.mShown);
        const std::vector<std::string> lines = log.LinesWith("Shared-level store: item " + std::to_string(id) + " ");
        if (c.mLogged.empty())
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "1 Shared-level store: item " + std::to_string(id) + " " + c.mLogged);
    }
}

TEST_F(StoreTest, ReadsGetNoMoreThanAskedAndOnlyWhatThisRunDownloaded)
{
    const std::vector<uint8_t> first(1000, 0x31);
    const PublishedFileId a = PublishLevel("lev0_0", first, kPicture, std::string(300, 't'), {std::string(300, 'g'), "x"});
    const PublishedFileId b = PublishLevel("lev0_1", Bytes("second"), kPicture, "b", {"lev0_1"});
    const PublishedFileDetailsResult detailsA = Details(a);
    const PublishedFileDetailsResult detailsB = Details(b);
    // Texts read from the store are cut to 255 bytes.
    EXPECT_EQ(std::string(detailsA.mTitle), std::string(255, 't'));
    // Each tag is cut by itself before the joining, so the short tag after the long one survives
    // and the joined list is 257 bytes long, over the limit for a single text.
    EXPECT_EQ(std::string(detailsA.mTags), std::string(255, 'g') + ",x");

    ASSERT_EQ(Await<DownloadUGCResult>(UGCDownload(detailsA.mFile, 0)).mSizeInBytes, 1000);
    // Another item's handle, not downloaded, reads nothing.
    std::vector<uint8_t> buffer(1000, 0);
    EXPECT_EQ(UGCRead(detailsB.mFile, buffer.data(), 1000, 0, kReadClose), 0);
    // A short buffer gets only its count, and the read closes the download.
    std::vector<uint8_t> shortBuffer(16, 0);
    // The buffer has 16 bytes for a read of 10, so a read that wrote too much would show in the
    // count below as more than ten filled bytes. The close flag ends the download although 990
    // bytes were left unread.
    EXPECT_EQ(UGCRead(detailsA.mFile, shortBuffer.data(), 10, 0, kReadClose), 10);
    EXPECT_EQ(std::count(shortBuffer.begin(), shortBuffer.end(), 0x31), 10);
    EXPECT_EQ(UGCRead(detailsA.mFile, buffer.data(), 1000, 0, kReadClose), 0);

    // A handle of an earlier run reads nothing, even downloaded again.
    PlayAs(kAlice, "alice");
    // The same player comes back, so it is the new run and not another account that makes the old
    // handle stale. Fresh details, asked for at the end, give a handle that works.
    const DownloadUGCResult stale = Await<DownloadUGCResult>(UGCDownload(detailsA.mFile, 0));
    EXPECT_NE(stale.mResult, kResultOK);
    EXPECT_EQ(stale.mSizeInBytes, 0);
    EXPECT_EQ(UGCRead(detailsA.mFile, buffer.data(), 1000, 0, kReadClose), 0);
    EXPECT_EQ(DownloadAll(Details(a).mFile), first);
}

TEST_F(StoreTest, IdsStayUniqueWhenTwoGamesPublishAtOnce)
{
    constexpr int kEach = 8;
    // The child starts with a copy of this process's running integration, so it stops that and
    // starts its own as bob. From there the two share nothing but the store folder and race for
    // ids.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Bob's game, on the same folder.
        IntegrationStop();
        SetIdentity(kBob, "bob");
        bool ok = IntegrationStart();
        for (int i = 0; ok && i < kEach; ++i)
        {
            ok = PublishLevel("lev5_" + std::to_string(i), kLevel, kPicture, "bob", {"bob"}) != 0;
        }
        // Leaves without unwinding or exit handlers, so the fixture's clean-up does not run in the
        // child and take the folder from under the parent. The exit status is the only word the
        // parent gets of how bob's publishing went.
        _exit(ok ? 0 : 1);
    }
    std::set<PublishedFileId> ids;
    for (int i = 0; i < kEach; ++i)
    {
        ids.insert(PublishLevel("lev6_" + std::to_string(i), kLevel, kPicture, "alice", {"alice"}));
    }
    int status = 0;
    // Waits for bob's game to finish before listing, as the query would otherwise depend on how
    // far the child had come.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<UGCDetails> all = QueryAll(1);
    ASSERT_EQ(all.size(), 2u * kEach);
    for (const UGCDetails& item : all)
    {
        ids.insert(item.mPublishedFileId);
    }
    // The set holds the parent's eight ids and then all sixteen listed ones. Sixteen means that no
    // two items share an id and that every id the parent was given is listed; a failed publish
    // would have added a 0.
    EXPECT_EQ(ids.size(), 2u * kEach);
    EXPECT_EQ(QueryAll(1, "bob").size(), static_cast<size_t>(kEach));
}

// What a start takes from the store: each kind of leftover a save or
// publish cut short leaves, when its process has ended and it is older than
// this process; never a whole item, a cloud file, a running game's staging
// or anything newer.
TEST_F(StoreTest, TheLeftoversOfEndedProcessesOlderThanThisOneAreRemoved)
{
    const PublishedFileId item = PublishLevel("lev0_0", kLevel, kPicture, "whole", {"lev0_0"});
    ASSERT_NE(item, 0u);
    const std::string store = StoreFolder();
    const std::string ended = std::to_string(EndedProcessId());
    // The parent process is sure to be another one that is still running, which stands for a
    // second game at work on the same store.
    const std::string running = std::to_string(getppid());
    const std::string account = "accounts/" + std::to_string(kAlice) + "/";
    const std::string itemFolder = "items/" + std::to_string(item) + "/";
    // Something goes only if it is old and its process has ended. This process's own number on an
    // old folder counts as ended, because the folder predates this process and so comes from an
    // earlier one with the same number. Folders 90 and 91 are items with nothing in them, told
    // apart by age alone. The last name has a letter after the number, so it is no leftover's name
    // and stays.
    const struct
    {
        std::string mPath; // a name ending in "/" is a folder
        bool mOld;
        bool mRemoved;
    } cases[] = {
        {"items/.staging-3-" + ended + "/", true, true},
        {"items/.staging-4-" + ended + "/", false, false},
        {"items/.staging-5-" + running + "/", true, false},
        {"items/.staging-6-" + std::to_string(getpid()) + "/", true, true},
        {"items/90/", true, true},
        {"items/91/", false, false},
        {itemFolder + "file.tmp" + ended, true, true},
        {itemFolder + "item.txt.tmp" + running, true, false},
        {account + "incoming." + ended, true, true},
        {account + "incoming." + ended + ".tmp" + ended, true, true},
        {account + "incoming." + running, true, false},
        {account + "persona.txt.tmp" + ended, true, true},
        {account + "cloud/staging." + ended + "/", true, true},
        {account + "cloud/staging." + running + "/", true, false},
        {account + "cloud/staging." + ended + "x/", true, false},
    };
    // Ten seconds before this process started, in nanoseconds, then split into seconds and the
    // rest, once for the access time and once for the modification time.
    const int64_t before = ProcessStartTime() - 10ll * 1000000000;
    const timespec old[2] = {{before / 1000000000, before % 1000000000}, {before / 1000000000, before % 1000000000}};
    int32_t removed = 0;
    for (const auto& c : cases)
    {
        const std::string path = store + c.mPath;
        if (c.mPath.back() == '/')
        {
            std::filesystem::create_directories(path);
        }
        else
        {
            WriteText(path, "bytes");
        }
        if (c.mOld)
        {
            // The age is set after the creation, which would otherwise stamp the present time on
            // it.
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << c.mPath;
        }
        removed += c.mRemoved ? 1 : 0;
    }
    // A staging folder goes whole, with what it held.
    WriteText(store + "items/.staging-3-" + ended + "/file.tmp" + ended, "half a level");
    // Writing into the folder made it new again, so its time is put back. The file inside keeps
    // the present time and still goes: the age of the staging folder decides, not that of its
    // contents.
    utimensat(AT_FDCWD, (store + "items/.staging-3-" + ended).c_str(), old, 0);

    // The return value counts the leftovers themselves, eight by the table; the file inside the
    // staging folder is not counted on its own.
    EXPECT_EQ(RemoveStoreLeftovers(), removed);
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::filesystem::exists(store + c.mPath), !c.mRemoved) << c.mPath;
    }
    LevelStore view;
    ASSERT_TRUE(view.Open(store));
    // The listing goes by folder name alone, so the empty 91 is in it although it could not be
    // read as an item, while the staging folders are not.
    EXPECT_EQ(view.ListItemIds(), (std::vector<PublishedFileId>{item, 91}));
    EXPECT_EQ(DownloadAll(Details(item).mFile), kLevel);
    std::vector<uint8_t> cloud;
    EXPECT_TRUE(view.ReadCloudFile(kAlice, "UserLevels/lev0_0.txt.le", cloud));
    EXPECT_EQ(cloud, kLevel);
}

TEST_F(StoreTest, ASecondStoreOnTheSameFolderSeesEveryItem)
{
    const PublishedFileId first = PublishLevel("lev0_0", kLevel, kPicture, "one", {"lev0_0"});
    const PublishedFileId second = PublishLevel("lev0_1", kLevel, kPicture, "two", {"lev0_1"});
    LevelStore other;
    // Opened straight on the folder beside the running integration, so what it reads is what the
    // publishes have put on disk, with no help from anything held in memory.
    ASSERT_TRUE(other.Open(StoreFolder()));
    EXPECT_EQ(other.ListItemIds(), (std::vector<PublishedFileId>{first, second}));
    StoreItem item;
    ASSERT_TRUE(other.ReadItem(second, item));
    EXPECT_EQ(item.mTitle, "two");
    EXPECT_EQ(item.mOwner, kAlice);

    // After a restart, as another player: the same two, and alice's name.
    PlayAs(kBob, "bob");
    EXPECT_EQ(QueryAll(1).size(), 2u);
    EXPECT_EQ(GetFriendPersonaName(kAlice), "alice");
    EXPECT_EQ(IntegrationPersonaName(), "bob");
    EXPECT_EQ(GetAccountID(), kBob);
}

TEST_F(StoreTest, StartUpFailsOnAFolderThatCannotBeMade)
{
    IntegrationStop();
    WriteText(mFolder / "plain", "a file where the store's parent folder should be");
    // The parent of this path is a plain file, so making the folder fails whatever rights the test
    // runs with.
    SetStoreFolder(mFolder / "plain/SharedLevels");
    EXPECT_FALSE(IntegrationStart());
    // InitializeIntegration reports the failure by throwing a plain C string, which is why the
    // handler catches a const char pointer and not a std::exception.
    try
    {
        InitializeIntegration();
        ADD_FAILURE() << "start-up went on";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Failed to init steamapi");
    }
    // With the integration not started, a query request gives the invalid handle and does not
    // touch a store.
    EXPECT_EQ(CreateQueryAllUGCRequest(kQueryRankedByVote, kMatchingItems, kStoreApplicationId, kStoreApplicationId, 1),
              kInvalidQueryHandle);
}

TEST_F(StoreTest, ThePumpWithNothingPendingAllocatesNothing)
{
    PublishLevel("lev0_0", kLevel, kPicture, "one", {"lev0_0"});
    // One run before the counting starts, so that work left over from the publish is not charged
    // to the idle frames.
    IntegrationRunCallbacks();
    AllocationWatch watch(true);
    for (int frame = 0; frame < 1000; ++frame)
    {
        IntegrationRunCallbacks();
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
}

TEST(StoreStartUp, AnUnusableStoreFolderEndsTheGameWithStatusOne)
{
    // A failed start-up ends the process: run it in a fresh one.
    RunInFreshProcess([] {
        ScopedUserRoot user;
        // Static so that the reporter's lambda can write to it without a capture.
        static std::string reported;
        gStartupFailureReporter = [](const std::string& text) { reported = text; };
        TempFolder folder;
        WriteText(folder / "plain", "not a folder");
        SetStoreFolder(folder / "plain/SharedLevels");

        char name[] = "game";
        char* argv[] = {name, nullptr};
        // The failure has to come back as the return value 1, with the thrown text passed to the
        // reporter and not escaping from RunGame.
        EXPECT_EQ(RunGame(1, argv), 1);
        EXPECT_EQ(reported, "Failed to init steamapi");
    });
}
