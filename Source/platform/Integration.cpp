/*
 * Requests are finished on the caller's own thread, using one process-wide state from Run() and a
 * fixed array of waiting slots. QueueCall parks a request, StepCall counts it down and runs its
 * work from either a poll or the pump, and the pump alone hands results to slots. Starting opens
 * the store, draws a new handle nonce and writes the player's persona; stopping drops whatever is
 * pending. The identity, folder setting and poll count are kept outside that state, so they
 * outlast a stop.
 */
#include "platform/Integration.h"

#include "core/files/Log.h"
#include "platform/IntegrationRun.h"
#include "platform/Shell.h"

#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Who plays: the login user unless a test or a second player says otherwise.
struct Identity
{
    bool mSet = false;
    AccountId mAccount = 0;
    std::string mPersona;
};
Identity gIdentity;
std::string gStoreFolderSetting;
// Copied into each request as it is queued, so a change does not touch requests already pending.
int32_t gCompletionPolls = 0;

// The slots waiting for a result. A plain array: slots of static objects
// leave it at exit, whatever order the statics go in.
CallResultSlot* gSlots[kMaxRegisteredSlots] = {};
int32_t gSlotCount = 0;

std::string LoginName()
{
    // The entry sits in storage the C library may reuse at the next lookup, so the name goes out
    // as a copy.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
    {
        return entry->pw_name;
    }
    if (const char* user = std::getenv("USER"); user != nullptr && user[0] != '\0')
    {
        return user;
    }
    return "Player";
}

// The same login name gives the same account on every run and machine.
AccountId AccountFromName(const std::string& name)
{
    // FNV-1a over the bytes. The cast to uint8_t keeps bytes above 127 from being sign-extended,
    // which would make the account depend on whether char is signed.
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    // Account 0 is never made from a name; a hash of 0 becomes 1.
    return hash == 0 ? 1 : hash;
}

uint32_t MakeNonce(uint32_t previous)
{
    static uint32_t starts = 0;
    // The counter separates two starts within one clock tick, and the process id separates two
    // copies of the game.
    uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<uint64_t>(getpid()) << 32) ^ ++starts;
    // splitmix64's finaliser spreads every input bit.
    mix = (mix ^ (mix >> 30)) * 0xbf58476d1ce4e5b9ull;
    mix = (mix ^ (mix >> 27)) * 0x94d049bb133111ebull;
    mix ^= mix >> 31;
    uint32_t nonce = static_cast<uint32_t>(mix);
    if (nonce == 0 || nonce == previous)
    {
        // Steps past the previous nonce and skips 0: previous 7 gives 8, while previous 4294967295
        // wraps round and gives 1.
        nonce = previous + 1 == 0 ? 1 : previous + 1;
    }
    return nonce;
}

// Fills the gap with the last slot, so the array stays dense but its order is not kept. The slot's
// own mCall is left for the caller to clear.
void RemoveSlot(CallResultSlot* slot)
{
    for (int32_t i = 0; i < gSlotCount; ++i)
    {
        if (gSlots[i] == slot)
        {
            gSlots[i] = gSlots[gSlotCount - 1];
            gSlots[--gSlotCount] = nullptr;
            break;
        }
    }
}

// One poll or pump run: a request completes once its steps are used up.
void StepCall(PendingCall& call)
{
    if (call.mCompleted)
    {
        return;
    }
    // With 2 steps left, two calls only count down and the third runs the work; with 0 the first
    // call completes it.
    if (call.mStepsLeft > 0)
    {
        --call.mStepsLeft;
        return;
    }
    call.mWork(call.mResult);
    call.mCompleted = true;
}
} // namespace

IntegrationRun& Run()
{
    // Never deleted, so static objects destroyed at exit can still reach the state.
    static IntegrationRun* run = new IntegrationRun();
    return *run;
}

uint64_t NewHandle()
{
    IntegrationRun& run = Run();
    // Nonce in the upper half, serial in the lower: nonce 3 and serial 1 give 0x0000000300000001.
    // A start never leaves the nonce at 0, which keeps handles apart from the invalid value 0.
    return (static_cast<uint64_t>(run.mNonce) << 32) | run.mNextSerial++;
}

APICallHandle QueueCall(PendingCall&& call)
{
    IntegrationRun& run = Run();
    if (!run.mRunning)
    {
        return kInvalidAPICall;
    }
    call.mStepsLeft = gCompletionPolls;
    run.mPending.push_back(std::move(call));
    return run.mPending.back().mHandle;
}

std::string JoinTags(const std::vector<std::string>& tags)
{
    std::string joined;
    for (size_t i = 0; i < tags.size(); ++i)
    {
        if (i > 0)
        {
            joined += ",";
        }
        joined += tags[i];
    }
    return joined;
}

CallResultSlot::~CallResultSlot()
{
    // A non-zero mCall means the slot is in the array; leaving it there would have the pump follow
    // a dangling pointer.
    if (mCall != 0)
    {
        RemoveSlot(this);
    }
}

void RegisterCallResult(CallResultSlot* slot, APICallHandle call)
{
    if (slot == nullptr)
    {
        return;
    }
    // Leaving the array first keeps a slot from being listed twice when it is pointed at a new
    // request.
    if (slot->mCall != 0)
    {
        RemoveSlot(slot);
        slot->mCall = 0;
    }
    if (call == kInvalidAPICall)
    {
        return;
    }
    // The slot stays empty with mCall 0. The request itself still runs, and the pump discards its
    // result.
    if (gSlotCount >= kMaxRegisteredSlots)
    {
        Log(1, "Integration: every result slot is taken; the request's result will be dropped");
        return;
    }
    slot->mCall = call;
    gSlots[gSlotCount++] = slot;
}

void UnregisterCallResult(CallResultSlot* slot, APICallHandle call)
{
    // The handle must match, so a late cancel for an old request cannot drop the newer one the
    // slot now holds.
    if (slot != nullptr && call != kInvalidAPICall && slot->mCall == call)
    {
        RemoveSlot(slot);
        slot->mCall = 0;
    }
}

void IntegrationRunCallbacks()
{
    IntegrationRun& run = Run();
    if (run.mPending.empty())
    {
        return;
    }
    // Work run in this loop must not add or remove pending requests, as that could invalidate the
    // iteration.
    for (PendingCall& call : run.mPending)
    {
        StepCall(call);
    }
    // A handler may issue and wait for requests of its own, running this
    // pump inside itself: each result leaves the list before it is handed on,
    // so none is delivered twice.
    for (size_t i = 0; i < run.mPending.size();)
    {
        if (!run.mPending[i].mCompleted)
        {
            ++i;
            continue;
        }
        PendingCall call = std::move(run.mPending[i]);
        // The index stays put because the next request has moved into this place.
        run.mPending.erase(run.mPending.begin() + static_cast<std::ptrdiff_t>(i));
        CallResultSlot* slot = nullptr;
        for (int32_t s = 0; s < gSlotCount; ++s)
        {
            if (gSlots[s]->mCall == call.mHandle)
            {
                slot = gSlots[s];
            }
        }
        if (slot == nullptr)
        {
            continue; // nobody waits for it
        }
        // Emptied before delivery, so the handler can register the same slot for a follow-up
        // request and keep that registration.
        RemoveSlot(slot);
        slot->mCall = 0;
        const int32_t kind = std::visit([](const auto& result) { return result.kKind; }, call.mResult);
        // Deliver casts a bare pointer to the slot's own record type, so this comparison is what
        // stops a record being read as another type.
        if (kind != slot->ResultKind())
        {
            Log(1, "Integration: a result reached a slot of another kind and was dropped");
            continue;
        }
        void* result = std::visit([](auto& record) { return static_cast<void*>(&record); }, call.mResult);
        slot->Deliver(result, false);
    }
}

// Advances just the request asked about and leaves it in the list even when completed. Later polls
// keep answering true until the pump takes it; after that the handle counts as unknown.
bool IsAPICallCompleted(APICallHandle call, bool* ioFailure)
{
    for (PendingCall& pending : Run().mPending)
    {
        if (pending.mHandle == call)
        {
            StepCall(pending);
            if (ioFailure != nullptr)
            {
                *ioFailure = false;
            }
            return pending.mCompleted;
        }
    }
    if (ioFailure != nullptr)
    {
        *ioFailure = true;
    }
    return false;
}

bool IntegrationStart()
{
    IntegrationRun& run = Run();
    if (run.mRunning)
    {
        IntegrationStop();
    }
    std::string folder = gStoreFolderSetting;
    if (folder.empty())
    {
        std::string dataHome;
        if (!GetRoamingFolder(dataHome))
        {
            Log(1, "Shared-level store: there is no data home for the store folder");
            return false;
        }
        folder = dataHome + "/SharedLevels/";
    }
    if (!run.mStore.Open(folder))
    {
        LogString(1, "Shared-level store: the folder " + folder + " cannot be made or opened");
        return false;
    }
    // The nonce differs from the last run's, so serials can begin at 1 again without repeating
    // that run's handles.
    run.mNonce = MakeNonce(run.mNonce);
    run.mNextSerial = 1;
    run.mPending.reserve(16);
    run.mRunning = true;
    run.mStore.WritePersona(GetAccountID(), IntegrationPersonaName());
    return true;
}

void IntegrationStop()
{
    IntegrationRun& run = Run();
    run.mRunning = false;
    run.mPending.clear();
    run.mQueries.clear();
    run.mContent.clear();
    run.mDownloads.clear();
    run.mUpdates.clear();
    // Slots belong to their owners and outlive the stop. Clearing mCall lets them be registered
    // again and spares their destructors a search.
    for (int32_t i = 0; i < gSlotCount; ++i)
    {
        gSlots[i]->mCall = 0;
        gSlots[i] = nullptr;
    }
    gSlotCount = 0;
    run.mStore.Close();
}

bool IntegrationRunning()
{
    return Run().mRunning;
}

void SetStoreFolder(const std::string& folder)
{
    gStoreFolderSetting = folder;
}

std::string StoreFolder()
{
    return Run().mStore.Folder();
}

void SetCompletionPolls(int32_t polls)
{
    gCompletionPolls = polls < 0 ? 0 : polls;
}

std::string IntegrationPersonaName()
{
    return gIdentity.mSet ? gIdentity.mPersona : LoginName();
}

AccountId GetAccountID()
{
    return gIdentity.mSet ? gIdentity.mAccount : AccountFromName(LoginName());
}

void SetIdentity(AccountId account, const std::string& persona)
{
    gIdentity.mSet = true;
    gIdentity.mAccount = account;
    gIdentity.mPersona = persona;
    // While stopped the identity is only remembered; the next start writes it to the store.
    if (Run().mRunning)
    {
        Run().mStore.WritePersona(account, persona);
    }
}

void ResetIdentity()
{
    gIdentity = Identity();
    if (Run().mRunning)
    {
        Run().mStore.WritePersona(GetAccountID(), IntegrationPersonaName());
    }
}

std::string GetFriendPersonaName(AccountId account)
{
    // The player's own name comes from memory, so it is known even with no store running.
    if (account == GetAccountID())
    {
        return IntegrationPersonaName();
    }
    return Run().mStore.ReadPersona(account);
}
} // namespace Platform
