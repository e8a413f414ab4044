#pragma once

// What one run of the integration holds between calls; shared by the files
// of the platform's shared-level calls only.

#include "platform/Integration.h"
#include "platform/LevelStore.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Platform
{
using ResultRecord = std::variant<QueryCompletedResult, PublishedFileDetailsResult, DownloadUGCResult,
                                  FileShareResult, PublishFileResult, UpdatePublishedFileResult>;

// A request in flight: its work runs when it completes.
struct PendingCall
{
    APICallHandle mHandle = 0;
    int32_t mStepsLeft = 0;
    bool mCompleted = false;
    std::function<void(ResultRecord&)> mWork;
    ResultRecord mResult;
};

struct QueryState
{
    UGCQueryHandle mHandle = 0;
    bool mUserList = false;
    AccountId mAccount = 0;
    AppId mConsumerAppId = 0;
    uint32_t mPage = 1;
    std::vector<std::string> mRequiredTags;
    std::vector<StoreItem> mResults;
};

// What a content handle of this run stands for.
struct ContentRef
{
    enum Kind
    {
        kItemFile,
        kItemPreview,
        kCloudFile,
    };
    Kind mKind = kItemFile;
    PublishedFileId mItem = 0;
    AccountId mAccount = 0;
    std::string mCloudName;
};

struct Download
{
    UGCHandle mHandle = 0;
    std::vector<uint8_t> mBytes;
};

struct UpdateState
{
    UGCUpdateHandle mHandle = 0;
    PublishedFileId mItem = 0;
    std::string mFile;
    std::string mPreview;
};

struct IntegrationRun
{
    bool mRunning = false;
    // Tells this run's handles from another run's.
    uint32_t mNonce = 0;
    uint32_t mNextSerial = 1;
    LevelStore mStore;
    std::vector<PendingCall> mPending;
    std::vector<QueryState> mQueries;
    std::vector<ContentRef> mContent;
    std::vector<Download> mDownloads;
    std::vector<UpdateState> mUpdates;
};

IntegrationRun& Run();

// A new handle of this run.
uint64_t NewHandle();
APICallHandle QueueCall(PendingCall&& call);
// Queues a request whose work fills a result of the given kind when it completes.
template <typename Result>
APICallHandle IssueCall(std::function<void(Result&)> work)
{
    PendingCall call;
    call.mHandle = NewHandle();
    call.mResult = Result();
    call.mWork = [work = std::move(work)](ResultRecord& record) { work(std::get<Result>(record)); };
    return QueueCall(std::move(call));
}

// Copies text into a record's field, cut to fit, always ended.
template <size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    const size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    field[length] = '\0';
}

// The item's tags joined with ",", cut to fit the field.
std::string JoinTags(const std::vector<std::string>& tags);
} // namespace Platform
