// The shared-level queries: every item of the application ranked by vote,
// or one account's own items newest first, narrowed by required tags.

#include "platform/Integration.h"

#include "core/files/Log.h"
#include "platform/IntegrationRun.h"

#include <algorithm>

namespace Platform
{
namespace
{
// The pointer leads into mQueries and holds only until a query is added or released, so look it up
// again rather than keep it.
QueryState* FindQuery(UGCQueryHandle handle)
{
    for (QueryState& query : Run().mQueries)
    {
        if (handle != kInvalidQueryHandle && query.mHandle == handle)
        {
            return &query;
        }
    }
    return nullptr;
}

// Queries a caller never released make room for new ones.
constexpr size_t kMaxOpenQueries = 16;

// New queries go to the back, so the front one is the oldest: with 16 open, the next one pushes
// out the first. The handle pushed out then fails in every later call.
UGCQueryHandle AddQuery(QueryState&& query)
{
    IntegrationRun& run = Run();
    if (run.mQueries.size() >= kMaxOpenQueries)
    {
        Log(1, "Integration: too many open queries; the oldest is released");
        run.mQueries.erase(run.mQueries.begin());
    }
    query.mHandle = NewHandle();
    run.mQueries.push_back(std::move(query));
    return run.mQueries.back().mHandle;
}

bool Matches(const QueryState& query, const StoreItem& item, AccountId player)
{
    if (item.mAppId != query.mConsumerAppId || (query.mUserList && item.mOwner != query.mAccount))
    {
        return false;
    }
    // Friends-only and private items are treated alike: only their owner sees them.
    if (item.mVisibility != kVisibilityPublic && item.mOwner != player)
    {
        return false;
    }
    // A required tag matches a whole tag, never a part of one.
    for (const std::string& tag : query.mRequiredTags)
    {
        // One missing tag rejects the item, so tags narrow together: requiring "ice" and "hard"
        // leaves out an item tagged only "ice".
        if (std::find(item.mTags.begin(), item.mTags.end(), tag) == item.mTags.end())
        {
            return false;
        }
    }
    return true;
}

// Reads the whole store on each run, sorts all matches and keeps one page of them in the query for
// GetQueryUGCResult. Items that ReadItem refuses are skipped without failing the query.
void RunQuery(QueryState& query, QueryCompletedResult& result)
{
    const LevelStore& store = Run().mStore;
    const AccountId player = GetAccountID();
    std::vector<StoreItem> matches;
    for (const PublishedFileId id : store.ListItemIds())
    {
        StoreItem item;
        if (store.ReadItem(id, item) && Matches(query, item, player))
        {
            matches.push_back(std::move(item));
        }
    }
    if (query.mUserList)
    {
        std::sort(matches.begin(), matches.end(), [](const StoreItem& a, const StoreItem& b) {
            // Equal times fall back to the higher id. std::sort does not keep the order of equals,
            // so without a tie-break items could shift between pages.
            return a.mTimeCreated != b.mTimeCreated ? a.mTimeCreated > b.mTimeCreated : a.mId > b.mId;
        });
    }
    else
    {
        std::sort(matches.begin(), matches.end(), [](const StoreItem& a, const StoreItem& b) {
            // On equal votes the lower id wins: items 3 and 9, both at score 5, come out as 3,
            // then 9.
            return a.mVoteScore != b.mVoteScore ? a.mVoteScore > b.mVoteScore : a.mId < b.mId;
        });
    }
    // Page 2 starts at index 50. With 120 matches, page 3 holds the last 20 and page 4 is empty,
    // though the total still says 120. The page must be at least 1, or the subtraction wraps.
    const size_t first = static_cast<size_t>(query.mPage - 1) * kResultsPerPage;
    query.mResults.clear();
    for (size_t i = first; i < matches.size() && i < first + kResultsPerPage; ++i)
    {
        query.mResults.push_back(std::move(matches[i]));
    }
    result.mResult = kResultOK;
    result.mNumResultsReturned = static_cast<uint32_t>(query.mResults.size());
    // Moving items out leaves the size of matches unchanged, so this still counts the matches of
    // all pages.
    result.mTotalMatchingResults = static_cast<uint32_t>(matches.size());
}
} // namespace

UGCQueryHandle CreateQueryAllUGCRequest(int32_t queryType, int32_t matchingType, AppId creatorAppId,
                                        AppId consumerAppId, uint32_t page)
{
    // Page 0 is turned away here because RunQuery subtracts 1 from the page.
    if (!IntegrationRunning() || page == 0)
    {
        return kInvalidQueryHandle;
    }
    if (queryType != kQueryRankedByVote || matchingType != kMatchingItems)
    {
        Log(1, "Integration: only queries of items ranked by vote are answered");
        return kInvalidQueryHandle;
    }
    (void)creatorAppId;
    QueryState query;
    query.mConsumerAppId = consumerAppId;
    query.mPage = page;
    return AddQuery(std::move(query));
}

UGCQueryHandle CreateQueryUserUGCRequest(AccountId account, int32_t listType, int32_t matchingType,
                                         int32_t sortOrder, AppId creatorAppId, AppId consumerAppId,
                                         uint32_t page)
{
    if (!IntegrationRunning() || page == 0)
    {
        return kInvalidQueryHandle;
    }
    if (listType != kUserListPublished || matchingType != kMatchingItems || sortOrder != kUserSortCreationNewestFirst)
    {
        Log(1, "Integration: only queries of a player's published items, newest first, are answered");
        return kInvalidQueryHandle;
    }
    (void)creatorAppId;
    QueryState query;
    query.mUserList = true;
    // This may be another player's account; Matches then lets through just that player's public
    // items.
    query.mAccount = account;
    query.mConsumerAppId = consumerAppId;
    query.mPage = page;
    return AddQuery(std::move(query));
}

bool AddRequiredTag(UGCQueryHandle handle, const char* tag)
{
    QueryState* query = FindQuery(handle);
    if (query == nullptr || tag == nullptr || query->mRequiredTags.size() >= static_cast<size_t>(kMaxTags))
    {
        return false;
    }
    query->mRequiredTags.emplace_back(tag);
    return true;
}

APICallHandle SendQueryUGCRequest(UGCQueryHandle handle)
{
    // Captures the handle, not a pointer, since the query may move or be released before the work
    // runs. The lookup and the store reading happen on completion, so tags added after sending but
    // before then still count.
    return IssueCall<QueryCompletedResult>([handle](QueryCompletedResult& result) {
        // Set before the lookup, so a failed result also names its query.
        result.mHandle = handle;
        QueryState* query = FindQuery(handle);
        if (query == nullptr)
        {
            result.mResult = kResultFail;
            return;
        }
        RunQuery(*query, result);
    });
}

bool GetQueryUGCResult(UGCQueryHandle handle, uint32_t index, UGCDetails* details)
{
    const QueryState* query = FindQuery(handle);
    // Until the request completes, a new query has no results and every index is refused.
    if (query == nullptr || details == nullptr || index >= query->mResults.size())
    {
        return false;
    }
    // Taken from the page saved by the last run; later changes in the store show up only once the
    // query is sent again.
    const StoreItem& item = query->mResults[index];
    *details = UGCDetails();
    details->mPublishedFileId = item.mId;
    details->mResult = kResultOK;
    details->mConsumerAppId = item.mAppId;
    details->mOwner = item.mOwner;
    details->mVisibility = item.mVisibility;
    details->mVoteScore = item.mVoteScore;
    details->mTimeCreated = item.mTimeCreated;
    details->mTimeUpdated = item.mTimeUpdated;
    CopyText(details->mTitle, item.mTitle);
    CopyText(details->mDescription, item.mDescription);
    CopyText(details->mTags, JoinTags(item.mTags));
    return true;
}

// The saved results go with the query. A request still pending for it completes with kResultFail,
// and a second release returns false.
bool ReleaseQueryUGCRequest(UGCQueryHandle handle)
{
    std::vector<QueryState>& queries = Run().mQueries;
    for (auto it = queries.begin(); it != queries.end(); ++it)
    {
        if (handle != kInvalidQueryHandle && it->mHandle == handle)
        {
            queries.erase(it);
            return true;
        }
    }
    return false;
}
} // namespace Platform
