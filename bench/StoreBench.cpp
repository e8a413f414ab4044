// The shared-level store: the pump every frame runs with nothing pending,
// and a browse over a store of 120 levels (one query page of 50, then the
// details and level download of one result, as the Workshop takes one per
// frame); then the Workshop's own frame step, idle and while it lists a
// browse page (a result's details, level and thumbnail into their slot).

#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "platform/Integration.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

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
    // The user folder the Workshop writes its download slots into.
    std::filesystem::create_directories(folder.mPath + "/user/UserLevels");
    FileSystem::Instance()->SetPaths(FileSystem::Instance()->GetAssetsPath(), folder.mPath + "/user/");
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

// What the start-up gives the Workshop.
void PrepareWorkshop()
{
    OpenSeededStore();
    if (gDownloadBuffer == nullptr)
    {
        gDownloadBuffer = new uint8_t[kDownloadBufferSize];
        gPreviewBuffer = new uint8_t[kPreviewBufferSize];
    }
    Globals::FillWorkshopTags();
}

void WorkshopIdleStep(benchmark::State& state)
{
    PrepareWorkshop();
    gWorkshop = Workshop{};
    for (auto _ : state)
    {
        gWorkshop.Update();
    }
}
BENCHMARK(WorkshopIdleStep);

// One frame of a browse of page 1 by the industrial world: the frames that
// take a result on the page; a new query starts (untimed) when one runs out.
void WorkshopBrowseFrame(benchmark::State& state)
{
    PrepareWorkshop();
    gWorkshop = Workshop{};
    gWorkshopFilter.mWorld = 3;
    for (auto _ : state)
    {
        if (gWorkshop.mResultsLeft == 0 || gWorkshop.mNextResult >= gWorkshop.mItemsPerPage)
        {
            state.PauseTiming();
            gWorkshop.Update();
            gWorkshop.mPage = 1;
            gWorkshop.mSteamPage = 1;
            gWorkshop.mDownloadMode = 2;
            gWorkshopBrowsing = 1;
            gWorkshop.StartQuery(true);
            state.ResumeTiming();
        }
        gWorkshop.Update();
    }
}
BENCHMARK(WorkshopBrowseFrame)->Unit(benchmark::kMillisecond);
} // namespace
