// The shared-level store: the pump every frame runs with nothing pending,
// and a browse over a store of 120 levels (one query page of 50, then the
// details and level download of one result, as the Workshop takes one per
// frame).

#include "platform/Integration.h"

#include "../tests/support/StoreAwait.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The bench's folder, removed when the program ends.
struct BenchFolder
{
    BenchFolder()
    {
        char pattern[] = "/tmp/storebench-XXXXXX";
        mPath = mkdtemp(pattern) != nullptr ? pattern : "/tmp/storebench";
    }
    ~BenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::string mPath;
};

// A store of 120 levels in a fresh folder, made once.
void OpenSeededStore()
{
    static BenchFolder folder;
    static bool seeded = false;
    if (seeded)
    {
        return;
    }
    seeded = true;
    Platform::SetStoreFolder(folder.mPath + "/store");
    Platform::SetIdentity(1, "bench");
    Platform::IntegrationStart();
    const std::vector<char> level(20000, 'l');
    const std::vector<char> picture(262144, 'p');
    for (int i = 0; i < 120; ++i)
    {
        const std::string name = "lev3_" + std::to_string(i);
        const std::string file = "UserLevels/" + name + ".txt.le";
        const std::string preview = "UserLevels/" + name + "_image.txt";
        Platform::FileWrite(file.c_str(), level.data(), static_cast<int32_t>(level.size()));
        Platform::FileWrite(preview.c_str(), picture.data(), static_cast<int32_t>(picture.size()));
        const char* tags[] = {name.c_str(), ",", "bench", ",", "background_industrial"};
        Platform::ParamStringArray array{tags, 5};
        const auto published = AwaitStoreResult<Platform::PublishFileResult>(Platform::PublishWorkshopFile(
            file.c_str(), preview.c_str(), Platform::kStoreApplicationId, name.c_str(), "level description",
            Platform::kVisibilityPublic, &array, Platform::kFileTypeCommunity));
        Platform::StoreSetVoteScore(published.mPublishedFileId, i % 17);
    }
}

void IdlePump(benchmark::State& state)
{
    OpenSeededStore();
    for (auto _ : state)
    {
        Platform::IntegrationRunCallbacks();
    }
}
BENCHMARK(IdlePump);

void BrowsePage(benchmark::State& state)
{
    OpenSeededStore();
    std::vector<char> buffer(20000);
    for (auto _ : state)
    {
        const Platform::UGCQueryHandle query = Platform::CreateQueryAllUGCRequest(
            Platform::kQueryRankedByVote, Platform::kMatchingItems, Platform::kStoreApplicationId,
            Platform::kStoreApplicationId, 1);
        Platform::AddRequiredTag(query, "background_industrial");
        const auto done = AwaitStoreResult<Platform::QueryCompletedResult>(Platform::SendQueryUGCRequest(query));
        Platform::UGCDetails details;
        Platform::GetQueryUGCResult(query, done.mNumResultsReturned - 1, &details);
        const auto item = AwaitStoreResult<Platform::PublishedFileDetailsResult>(
            Platform::GetPublishedFileDetails(details.mPublishedFileId, 0));
        const auto got = AwaitStoreResult<Platform::DownloadUGCResult>(Platform::UGCDownload(item.mFile, 0));
        benchmark::DoNotOptimize(
            Platform::UGCRead(item.mFile, buffer.data(), got.mSizeInBytes, 0, Platform::kReadClose));
        Platform::ReleaseQueryUGCRequest(query);
    }
}
BENCHMARK(BrowsePage)->Unit(benchmark::kMillisecond);
} // namespace
