#pragma once

// Drives the shared-level calls the way the game's Workshop does: issue a
// request, register a slot, poll until it completes, then run the pump.
// Every store test runs on a fresh store folder as player "alice".

#include "platform/Integration.h"

#include "support/StoreAwait.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr Platform::AccountId kAlice = 1001;
constexpr Platform::AccountId kBob = 2002;

template <typename Result>
using ResultCatcher = StoreResultCatcher<Result>;

// The result of one request, waited for as the game waits; delivered once.
template <typename Result>
Result Await(Platform::APICallHandle call)
{
    const std::vector<Result> results = AwaitStoreResults<Result>(call);
    EXPECT_EQ(results.size(), 1u) << "the request's result was not delivered once";
    return results.empty() ? Result() : results.front();
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The nine tags the game's publisher sends, the "," tags among them.
inline std::vector<std::string> PublisherTags(const std::string& level, const std::string& persona,
                                              const std::string& background)
{
    return {level, ",", persona, ",", background, ",", "mode_coop", ",", "players_two"};
}

// Writes the two cloud files, shares the level and publishes it; the new id.
inline Platform::PublishedFileId PublishLevel(const std::string& level, const std::vector<uint8_t>& file,
                                              const std::vector<uint8_t>& preview, const std::string& title,
                                              const std::vector<std::string>& tags,
                                              Platform::AppId app = Platform::kStoreApplicationId)
{
    const std::string fileName = "UserLevels/" + level + ".txt.le";
    const std::string previewName = "UserLevels/" + level + "_image.txt";
    EXPECT_TRUE(Platform::FileWrite(fileName.c_str(), file.data(), static_cast<int32_t>(file.size())));
    EXPECT_TRUE(Platform::FileWrite(previewName.c_str(), preview.data(), static_cast<int32_t>(preview.size())));
    EXPECT_EQ(Await<Platform::FileShareResult>(Platform::FileShare(fileName.c_str())).mResult, Platform::kResultOK);
    std::vector<const char*> texts;
    for (const std::string& tag : tags)
    {
        texts.push_back(tag.c_str());
    }
    Platform::ParamStringArray array{texts.data(), static_cast<int32_t>(texts.size())};
    const Platform::PublishFileResult published = Await<Platform::PublishFileResult>(
        Platform::PublishWorkshopFile(fileName.c_str(), previewName.c_str(), app, title.c_str(),
                                      "level description", Platform::kVisibilityPublic, &array,
                                      Platform::kFileTypeCommunity));
    EXPECT_EQ(published.mResult, Platform::kResultOK);
    return published.mPublishedFileId;
}

// One page of the all-items query, optionally narrowed by one tag.
inline std::vector<Platform::UGCDetails> QueryAll(uint32_t page, const char* requiredTag = nullptr,
                                                  Platform::AppId app = Platform::kStoreApplicationId)
{
    const Platform::UGCQueryHandle query = Platform::CreateQueryAllUGCRequest(
        Platform::kQueryRankedByVote, Platform::kMatchingItems, app, app, page);
    EXPECT_NE(query, Platform::kInvalidQueryHandle);
    if (requiredTag != nullptr)
    {
        EXPECT_TRUE(Platform::AddRequiredTag(query, requiredTag));
    }
    const Platform::QueryCompletedResult done =
        Await<Platform::QueryCompletedResult>(Platform::SendQueryUGCRequest(query));
    EXPECT_EQ(done.mHandle, query);
    std::vector<Platform::UGCDetails> results(done.mNumResultsReturned);
    for (uint32_t i = 0; i < done.mNumResultsReturned; ++i)
    {
        EXPECT_TRUE(Platform::GetQueryUGCResult(query, i, &results[i]));
    }
    Platform::UGCDetails past;
    EXPECT_FALSE(Platform::GetQueryUGCResult(query, done.mNumResultsReturned, &past));
    EXPECT_TRUE(Platform::ReleaseQueryUGCRequest(query));
    return results;
}

// The whole content behind a handle: downloaded, then read and closed.
inline std::vector<uint8_t> DownloadAll(Platform::UGCHandle content)
{
    const Platform::DownloadUGCResult got = Await<Platform::DownloadUGCResult>(Platform::UGCDownload(content, 0));
    std::vector<uint8_t> bytes(static_cast<size_t>(got.mSizeInBytes));
    const int32_t read = Platform::UGCRead(content, bytes.data(), got.mSizeInBytes, 0, Platform::kReadClose);
    EXPECT_EQ(read, got.mSizeInBytes);
    return bytes;
}

// A store of the test's own in a fresh folder, started as one player (with
// requests answering at once); stopped, and the settings given back, when
// the object goes.
class ScopedStore
{
public:
    explicit ScopedStore(Platform::AccountId account = kAlice, const std::string& persona = "alice")
    {
        Platform::SetStoreFolder(mFolder / "store");
        Platform::SetCompletionPolls(0);
        Platform::SetIdentity(account, persona);
        mStarted = Platform::IntegrationStart();
        EXPECT_TRUE(mStarted) << "the store did not start";
    }
    ~ScopedStore()
    {
        Platform::IntegrationStop();
        Platform::SetStoreFolder("");
        Platform::SetCompletionPolls(0);
        Platform::ResetIdentity();
    }
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;

    // Another player's game on the same folder: a restart as that player.
    bool PlayAs(Platform::AccountId account, const std::string& persona)
    {
        Platform::IntegrationStop();
        Platform::SetIdentity(account, persona);
        return Platform::IntegrationStart();
    }
    bool Started() const { return mStarted; }

    TempFolder mFolder;

private:
    bool mStarted = false;
};

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mStore.Started()); }
    void PlayAs(Platform::AccountId account, const std::string& persona)
    {
        ASSERT_TRUE(mStore.PlayAs(account, persona));
    }

    ScopedStore mStore;
    TempFolder& mFolder = mStore.mFolder;
};
