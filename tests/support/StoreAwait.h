#pragma once

// Waits for one shared-level request the way the game's Workshop does:
// register a slot, poll until the request completes, then run the pump.
// Header only, so the fuzz targets and benches can use it too.

#include "platform/Integration.h"

#include <vector>

template <typename Result>
struct StoreResultCatcher
{
    void OnResult(Result* result, bool /*ioFailure*/) { mResults.push_back(*result); }
    std::vector<Result> mResults;
};

// Every result the slot was handed (one, when all went well).
template <typename Result>
std::vector<Result> AwaitStoreResults(Platform::APICallHandle call, int maxPolls = 100)
{
    StoreResultCatcher<Result> catcher;
    Platform::CallResult<StoreResultCatcher<Result>, Result> slot;
    slot.Set(call, &catcher, &StoreResultCatcher<Result>::OnResult);
    bool failed = false;
    for (int poll = 0; poll < maxPolls && !Platform::IsAPICallCompleted(call, &failed); ++poll)
    {
    }
    Platform::IntegrationRunCallbacks();
    return catcher.mResults;
}

// The one result, or an empty record when none came.
template <typename Result>
Result AwaitStoreResult(Platform::APICallHandle call)
{
    const std::vector<Result> results = AwaitStoreResults<Result>(call);
    return results.empty() ? Result() : results.front();
}
