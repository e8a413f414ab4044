#pragma once

// Our own answer to the online service's client library: start-up, shutdown,
// the callback pump, the player's identity and the shared-level calls the
// Workshop makes. Shared levels live in a store folder on this machine
// (LevelStore), so two players of one machine share their levels through it.
//
// A call that returns a request handle does its work when the request
// completes: after a set number of IsAPICallCompleted polls or pump runs.
// Its result then waits for the pump, which hands it to the slot registered
// for that handle, once, on the calling thread; a result nobody waits for is
// dropped. Result codes are filled in but the game never reads them: a
// failed request still delivers, with empty fields.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
using APICallHandle = uint64_t;
using UGCQueryHandle = uint64_t;
using UGCUpdateHandle = uint64_t;
using UGCHandle = uint64_t;
using PublishedFileId = uint64_t;
using AccountId = uint32_t;
using AppId = uint32_t;

constexpr APICallHandle kInvalidAPICall = 0;
constexpr UGCQueryHandle kInvalidQueryHandle = 0;
constexpr UGCUpdateHandle kInvalidUpdateHandle = 0;
constexpr UGCHandle kInvalidUGCHandle = 0;

// The game's application id in the store: a setting of the build
// (-DGAME_STORE_APPLICATION_ID=n), stored on every item and matched by queries.
#ifndef GAME_STORE_APPLICATION_ID
#define GAME_STORE_APPLICATION_ID 404
#endif
constexpr AppId kStoreApplicationId = GAME_STORE_APPLICATION_ID;

// Queries answer in pages of this many results, from page 1.
constexpr uint32_t kResultsPerPage = 50;
// Texts read from the store are cut to 255 bytes; records keep a NUL after.
constexpr size_t kTextCapacity = 256;
// An item carries at most this many tags.
constexpr int32_t kMaxTags = 16;
// Room for the tags joined with ",": every tag whole at its longest.
constexpr size_t kTagListCapacity = kMaxTags * kTextCapacity;
// The largest level, thumbnail or cloud file the store takes or hands out.
constexpr int64_t kMaxContentBytes = 64ll * 1024 * 1024;

// Result codes.
constexpr int32_t kResultOK = 1;
constexpr int32_t kResultFail = 2;
constexpr int32_t kResultInvalidParam = 8;
constexpr int32_t kResultFileNotFound = 9;
constexpr int32_t kResultAccessDenied = 15;

// Arguments of the calls.
constexpr int32_t kQueryRankedByVote = 0;
constexpr int32_t kMatchingItems = 0;
constexpr int32_t kUserListPublished = 0;
constexpr int32_t kUserSortCreationNewestFirst = 0;
constexpr int32_t kVisibilityPublic = 0;
constexpr int32_t kVisibilityFriendsOnly = 1;
constexpr int32_t kVisibilityPrivate = 2;
constexpr int32_t kFileTypeCommunity = 0;
constexpr int32_t kReadContinue = 0;
constexpr int32_t kReadClose = 2;

// A list of texts handed to a call, as the publisher's tags.
struct ParamStringArray
{
    const char** mStrings = nullptr;
    int32_t mNumStrings = 0;
};

// --- Result records, one per kind of request ---

struct QueryCompletedResult
{
    static constexpr int32_t kKind = 1;
    UGCQueryHandle mHandle = 0;
    int32_t mResult = 0;
    uint32_t mNumResultsReturned = 0;
    uint32_t mTotalMatchingResults = 0;
};

// One result of a completed query.
struct UGCDetails
{
    PublishedFileId mPublishedFileId = 0;
    int32_t mResult = 0;
    AppId mConsumerAppId = 0;
    AccountId mOwner = 0;
    int32_t mVisibility = 0;
    int32_t mVoteScore = 0;
    uint32_t mTimeCreated = 0;
    uint32_t mTimeUpdated = 0;
    char mTitle[kTextCapacity] = {};
    char mDescription[kTextCapacity] = {};
    // The item's tags in their order, joined with ",".
    char mTags[kTagListCapacity] = {};
};

struct PublishedFileDetailsResult
{
    static constexpr int32_t kKind = 2;
    int32_t mResult = 0;
    PublishedFileId mPublishedFileId = 0;
    AppId mCreatorAppId = 0;
    AppId mConsumerAppId = 0;
    AccountId mOwner = 0;
    int32_t mVisibility = 0;
    uint32_t mTimeCreated = 0;
    uint32_t mTimeUpdated = 0;
    UGCHandle mFile = 0;        // the level file
    UGCHandle mPreviewFile = 0; // the thumbnail
    int32_t mFileSize = 0;
    int32_t mPreviewFileSize = 0;
    char mTitle[kTextCapacity] = {};
    char mDescription[kTextCapacity] = {};
    char mTags[kTagListCapacity] = {};
};

struct DownloadUGCResult
{
    static constexpr int32_t kKind = 3;
    int32_t mResult = 0;
    UGCHandle mFile = 0;
    AppId mAppId = 0;
    int32_t mSizeInBytes = 0;
    AccountId mOwner = 0;
};

struct FileShareResult
{
    static constexpr int32_t kKind = 4;
    int32_t mResult = 0;
    UGCHandle mFile = 0;
    char mFileName[kTextCapacity] = {};
};

struct PublishFileResult
{
    static constexpr int32_t kKind = 5;
    int32_t mResult = 0;
    PublishedFileId mPublishedFileId = 0;
};

struct UpdatePublishedFileResult
{
    static constexpr int32_t kKind = 6;
    int32_t mResult = 0;
    PublishedFileId mPublishedFileId = 0;
};

// --- Result slots ---

class CallResultSlot;
// Points a slot at one request: the request the slot held before is dropped,
// and a handle of 0 leaves the slot empty. At most kMaxRegisteredSlots slots
// wait at once; past that the registration is logged and refused.
void RegisterCallResult(CallResultSlot* slot, APICallHandle call);
// Empties the slot when it holds that request.
void UnregisterCallResult(CallResultSlot* slot, APICallHandle call);
constexpr int32_t kMaxRegisteredSlots = 64;

// Hands every completed result to the slot that waits for it, once. With
// nothing pending it does nothing at all: it runs every frame.
void IntegrationRunCallbacks();
// Drops every pending request, query, download and registration.
void IntegrationStop();

// One place a result of one kind is delivered to; it leaves the registry
// when it goes.
class CallResultSlot
{
public:
    CallResultSlot() = default;
    CallResultSlot(const CallResultSlot&) = delete;
    CallResultSlot& operator=(const CallResultSlot&) = delete;
    virtual ~CallResultSlot();

    // The request the slot waits for, 0 when none.
    APICallHandle Call() const { return mCall; }

private:
    friend void RegisterCallResult(CallResultSlot* slot, APICallHandle call);
    friend void UnregisterCallResult(CallResultSlot* slot, APICallHandle call);
    friend void IntegrationRunCallbacks();
    friend void IntegrationStop();

    virtual int32_t ResultKind() const = 0;
    virtual void Deliver(void* result, bool ioFailure) = 0;

    APICallHandle mCall = 0;
};

// A slot that calls a member function of its owner with the result.
template <typename Owner, typename Result>
class CallResult final : public CallResultSlot
{
public:
    using Handler = void (Owner::*)(Result* result, bool ioFailure);

    void Set(APICallHandle call, Owner* owner, Handler handler)
    {
        mOwner = owner;
        mHandler = handler;
        RegisterCallResult(this, call);
    }
    void Cancel() { UnregisterCallResult(this, Call()); }

private:
    int32_t ResultKind() const override { return Result::kKind; }
    void Deliver(void* result, bool ioFailure) override
    {
        if (mOwner != nullptr && mHandler != nullptr)
        {
            (mOwner->*mHandler)(static_cast<Result*>(result), ioFailure);
        }
    }

    Owner* mOwner = nullptr;
    Handler mHandler = nullptr;
};

// --- Start-up, shutdown, settings and identity ---

// Opens the store folder; false when it cannot be made or opened.
bool IntegrationStart();
// Removes what saves and publishes cut short left in the running store (see
// LevelStore::RemoveLeftovers); how many went.
int32_t RemoveStoreLeftovers();
bool IntegrationRunning();

// The store folder used by the next start; empty for the default,
// "SharedLevels/" in the data home ($XDG_DATA_HOME, else ~/.local/share).
void SetStoreFolder(const std::string& folder);
// The folder of the running store (with a trailing "/"); empty when stopped.
std::string StoreFolder();

// How many polls or pump runs a request answers "not yet" before it completes.
void SetCompletionPolls(int32_t polls);

// The player's display name: by default the login name of the user running the game.
std::string IntegrationPersonaName();
// The player's 32-bit account number: by default made from the login name.
AccountId GetAccountID();
// Plays as another player (two players of one machine); the persona name is
// written to the store for the other players to read.
void SetIdentity(AccountId account, const std::string& persona);
// Back to the login user.
void ResetIdentity();
// The display name of another account, as that player last wrote it; empty
// when the store has none.
std::string GetFriendPersonaName(AccountId account);

// True once the request has completed; ioFailure is true for a handle that
// is not pending.
bool IsAPICallCompleted(APICallHandle call, bool* ioFailure);

// --- Queries ---

UGCQueryHandle CreateQueryAllUGCRequest(int32_t queryType, int32_t matchingType, AppId creatorAppId,
                                        AppId consumerAppId, uint32_t page);
UGCQueryHandle CreateQueryUserUGCRequest(AccountId account, int32_t listType, int32_t matchingType,
                                         int32_t sortOrder, AppId creatorAppId, AppId consumerAppId,
                                         uint32_t page);
// Only items holding this tag whole are returned.
bool AddRequiredTag(UGCQueryHandle query, const char* tag);
APICallHandle SendQueryUGCRequest(UGCQueryHandle query);
bool GetQueryUGCResult(UGCQueryHandle query, uint32_t index, UGCDetails* details);
bool ReleaseQueryUGCRequest(UGCQueryHandle query);

// --- Items, downloads and cloud files ---

APICallHandle GetPublishedFileDetails(PublishedFileId id, uint32_t maxAgeSeconds);
APICallHandle UGCDownload(UGCHandle content, uint32_t priority);
// Copies at most count bytes of a completed download from offset into data;
// kReadClose then forgets the download. Returns the bytes copied.
int32_t UGCRead(UGCHandle content, void* data, int32_t count, uint32_t offset, int32_t action);

// Stores a file in the player's cloud space. A name that is absolute, holds
// "..", or is longer than 255 bytes is refused.
bool FileWrite(const char* name, const void* data, int32_t count);
APICallHandle FileShare(const char* name);
// Removes one of the player's cloud files; false when it was not there.
bool FileDelete(const char* name);
// The cloud name under which this copy of the game stages a file it is about
// to publish: another copy of the game of the same player, publishing the
// same level at once, stages under a name of its own.
std::string StagedCloudName(const std::string& name);

APICallHandle PublishWorkshopFile(const char* file, const char* previewFile, AppId consumerAppId,
                                  const char* title, const char* description, int32_t visibility,
                                  const ParamStringArray* tags, int32_t fileType);
UGCUpdateHandle CreatePublishedFileUpdateRequest(PublishedFileId id);
bool UpdatePublishedFileFile(UGCUpdateHandle update, const char* file);
bool UpdatePublishedFilePreviewFile(UGCUpdateHandle update, const char* previewFile);
APICallHandle CommitPublishedFileUpdate(UGCUpdateHandle update);

// The store's tally of the players' votes on an item; nothing in the game
// votes, but the ranking reads it.
bool StoreSetVoteScore(PublishedFileId id, int32_t score);
} // namespace Platform
