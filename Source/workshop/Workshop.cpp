/*
 * Publishes the player's level to the Steam Workshop and lists and downloads the levels of others.
 * Update drives both once per call: a query fills a list of results, which are then taken one at a
 * time, mBusy holding back the next until the current one is done. When browsing, a result leads
 * to its details and then to its level and preview files; when publishing, it is compared by name
 * to decide between updating an existing item and creating a new one. Requests register their
 * handler first and are then mostly waited for in place, so handlers usually run inside
 * WaitForCall. gWorkshopState carries the publishing steps from one Update to the next.
 */
#include "workshop/Workshop.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "frontend/UIPage.h"
#include "platform/Shell.h"
#include "workshop/WorkshopFilter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

Workshop gWorkshop;
uint8_t* gDownloadBuffer = nullptr;
uint8_t* gPreviewBuffer = nullptr;
// Publishing step: 0 idle, 1 queued, 2 searching the player's own items, 3 matching item found, 4
// no match so a new item is due, 5 new item sent and awaiting its result, 6 update under way.
int32_t gWorkshopState = 0;
// 1 makes TakeResult fetch details and files for the browse page; publishing sets it to 0 so that
// results are merely compared by name.
int32_t gWorkshopBrowsing = 0;
uint64_t gPublishedFileId = 0;


namespace
{
using namespace Platform;

constexpr char kLevelFolder[] = "UserLevels/";
constexpr char kLevelSuffix[] = ".txt.le";
constexpr char kSlotName[] = "UserLevels/userlevel";
constexpr char kImageSuffix[] = "_image.txt";
constexpr char kDescription[] = "level description";
constexpr int32_t kCoopGameType = 5;
constexpr int32_t kVersusGameType = 6;

// Tag texts searched in an item's tag list, first match wins, with the id
// each gives; the background order is not the table's.
struct TagId
{
    const char* mTag;
    int32_t mId;
};
const TagId kPlayersSearch[] = {{"players_none", 0}, {"players_one", 1}, {"players_two", 2},
                                {"players_three", 3}, {"players_four", 4}};
const TagId kModeSearch[] = {{"mode_rorizu", 0}, {"mode_swapzy", 1}, {"mode_countdown", 2}, {"mode_timerun", 3},
                             {"mode_choosy", 4}, {"mode_coop", 5},   {"mode_versus", 6}};
const TagId kBackgroundSearch[] = {
    {"background_sunnyhills", 0}, {"background_beach", 5},  {"background_jungle", 1},
    {"background_mountains", 6},  {"background_industrial", 3}, {"background_lab", 7},
    {"background_volcano", 2},    {"background_woods", 8},  {"background_jail", 9},
    {"background_brain", 10},     {"background_underground", 11}, {"background_space", 4}};

template <size_t N>
void SearchTag(const char* tags, const TagId (&search)[N], int32_t& id)
{
    for (const TagId& entry : search)
    {
        // The tag may stand anywhere in the comma-separated text. When no entry matches, id keeps
        // the value the caller passed in.
        if (std::strstr(tags, entry.mTag) != nullptr)
        {
            id = entry.mId;
            return;
        }
    }
}

// A tag of the vocabulary by index; outside the table an empty tag, logged.
const std::string& TagAt(const std::string* table, int32_t count, int32_t index, const char* what)
{
    static const std::string kEmpty;
    // An empty table entry counts as missing too. The caller gets a reference to a static string,
    // so its c_str stays valid after the return.
    if (index < 0 || index >= count || table[index].empty())
    {
        LogString(1, std::string("Workshop: no ") + what + " tag for " + std::to_string(index) +
                         "; the item gets an empty one");
        return kEmpty;
    }
    return table[index];
}

bool IsBrowsePage(const UIPage* page)
{
    return page != nullptr && page->mType == 3 && page->mPlayers == 2 && page->mMode == 0;
}
} // namespace

void WorkshopCalls::CancelAll()
{
    mFileShare.Cancel();
    mPublish.Cancel();
    mUpdate.Cancel();
    mDetails.Cancel();
    mLevelDownload.Cancel();
    mPreviewDownload.Cancel();
    mQueryCompleted.Cancel();
}

void WorkshopCalls::Cancel(APICallHandle call)
{
    // The caller knows the handle but not the slot it was registered in, so each one is tried. A
    // new slot belongs in this list and in CancelAll, or a request given up would stay registered.
    CallResultSlot* slots[] = {&mFileShare,     &mPublish,         &mUpdate,        &mDetails,
                               &mLevelDownload, &mPreviewDownload, &mQueryCompleted};
    for (CallResultSlot* slot : slots)
    {
        UnregisterCallResult(slot, call);
    }
}

void InitializeIntegration()
{
    if (!Platform::IntegrationStart())
    {
        throw "Failed to init steamapi";
    }
    Log(5, "Initialized Integration");
}

void ShutdownIntegration()
{
    Platform::IntegrationStop();
}

// Compares the text before the first comma, where PublishNewItem puts the level name. For the tags
// "castle,player,background_beach" the length is 6, so "castle" matches, while "castle2" and
// "cast" do not.
bool ItemCarriesLevel(const char* tags, const std::string& levelName)
{
    if (tags == nullptr || levelName.empty())
    {
        return false;
    }
    const char* end = std::strchr(tags, ',');
    const size_t length = end != nullptr ? static_cast<size_t>(end - tags) : std::strlen(tags);
    return length == levelName.size() && levelName.compare(0, length, tags, length) == 0;
}

// Strips folder and suffix when they are present: "UserLevels/castle.txt.le" becomes "castle". The
// result serves as the item's first tag and as the key by which a later publish finds that item
// again.
std::string PublishedLevelName()
{
    std::string name = gPublishFileName;
    if (name.rfind(kLevelFolder, 0) == 0)
    {
        // sizeof counts the terminating zero of the array, hence the 1 taken off.
        name.erase(0, sizeof(kLevelFolder) - 1);
    }
    const size_t suffix = sizeof(kLevelSuffix) - 1;
    if (name.size() >= suffix && name.compare(name.size() - suffix, suffix, kLevelSuffix) == 0)
    {
        name.erase(name.size() - suffix);
    }
    return name;
}

void Workshop::Initialize()
{
    // PublishNewItem sends this name as the item's second tag.
    gPersonaName = Platform::IntegrationPersonaName();
}

void Workshop::RequestPublish()
{
    // Just queues the work; the next Update starts it. The file names, title and buffers are read
    // during later steps, so they must stay unchanged until the state is back at 0.
    gWorkshopState = 1;
    Log(5, "Workshop: level queued for publishing");
}

// Blocks the calling thread until the request is answered or kWaitLimitMs has passed. The handler
// must be set before this call, because the pump at the end is what delivers the result to it.
// True means an answer came, not that the answer was a success.
bool Workshop::WaitForCall(APICallHandle call)
{
    if (call == kInvalidAPICall)
    {
        GiveUp(call, "was never sent");
        return false;
    }
    // A steady clock keeps the limit right when the system time is changed during the wait.
    const auto start = std::chrono::steady_clock::now();
    bool ioFailure = false;
    for (int32_t cycle = 0; !IsAPICallCompleted(call, &ioFailure); ++cycle)
    {
        std::printf("Waiting %d cycles.\n", cycle);
        std::fflush(stdout);
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kWaitLimitMs))
        {
            GiveUp(call, "got no answer in time");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitPauseMs));
    }
    IntegrationRunCallbacks();
    return true;
}

void Workshop::GiveUp(APICallHandle call, const char* why)
{
    LogString(1, std::string("Workshop: a request ") + why + "; it is given up");
    // Without this, a late answer could still reach its handler and be booked against whichever
    // item is in hand by then.
    mCalls.Cancel(call);
    // The item in hand is dropped, so the next result is taken.
    mBusy = 0;
    mLevelPending = 0;
    mPreviewPending = 0;
}

void Workshop::StartQuery(bool all)
{
    UGCQueryHandle query = kInvalidQueryHandle;
    if (all)
    {
        query = CreateQueryAllUGCRequest(kQueryRankedByVote, kMatchingItems, kStoreApplicationId,
                                         kStoreApplicationId, static_cast<uint32_t>(mSteamPage));
        const int32_t world = gWorkshopFilter.mWorld;
        // A negative world means no background filter, so the query covers all backgrounds.
        if (world >= 0)
        {
            AddRequiredTag(query, TagAt(gBackgroundTags, kBackgroundTagCount, world, "background").c_str());
        }
    }
    else
    {
        query = CreateQueryUserUGCRequest(GetAccountID(), kUserListPublished, kMatchingItems,
                                          kUserSortCreationNewestFirst, kStoreApplicationId, kStoreApplicationId,
                                          static_cast<uint32_t>(mSteamPage));
    }
    const APICallHandle call = SendQueryUGCRequest(query);
    // The handler is set before the wait, whose pump then runs OnQueryCompleted; by the time
    // StartQuery returns, the results are ready to be taken.
    mCalls.mQueryCompleted.Set(call, this, &Workshop::OnQueryCompleted);
    if (!WaitForCall(call))
    {
        // Nothing came: the page lists nothing rather than an older query.
        ReleaseQueryUGCRequest(query);
        TakeQuery(kInvalidQueryHandle, 0);
    }
}

void Workshop::OnQueryCompleted(QueryCompletedResult* result, bool)
{
    // The count is capped at the size of one query page, the same figure TakenSlot uses to number
    // the results.
    TakeQuery(result->mHandle, static_cast<int32_t>(std::min<uint32_t>(result->mNumResultsReturned, kResultsPerQuery)));
}

void Workshop::TakeQuery(uint64_t query, int32_t count)
{
    // A query replaced before it was worked through goes back to the service.
    if (mQuery != kInvalidQueryHandle && mQuery != query)
    {
        ReleaseQueryUGCRequest(mQuery);
    }
    mQuery = query;
    mReturnedCount = count;
    mResultsLeft = count;
    mNextResult = 0;
    mListedCount = 0;
    // An empty query takes no result; it is finished by the next step all the same.
    if (count == 0)
    {
        mDone = 0;
    }
}

// The order of the steps matters. The item in hand is closed before the next is taken, and the
// test for an exhausted search comes after TakeResult, so a match in the last result has already
// moved the state to 3 and is not mistaken for a new item. Publishing steps set here are acted on
// by the next call.
void Workshop::Update()
{
    if (gWorkshopState > 0)
    {
        RunPublishing();
    }
    // Both downloads are finished or were not asked for, so the item is complete.
    if (mBusy == 1 && mLevelPending == 0 && mPreviewPending == 0)
    {
        mBusy = 0;
    }
    if (mResultsLeft > 0 && mBusy == 0)
    {
        TakeResult();
    }
    if (gWorkshopState == 2 && mResultsLeft == 0)
    {
        gWorkshopState = 4;
    }
    if (mDone == 0 && mResultsLeft == 0)
    {
        FinishQuery();
    }
}

void Workshop::TakeResult()
{
    mDone = 0;
    --mResultsLeft;
    mBusy = 1;
    // Both flags start out set, so the item counts as unfinished until its details tell which
    // files are wanted.
    mLevelPending = 1;
    mPreviewPending = 1;
    UGCDetails details;
    GetQueryUGCResult(mQuery, static_cast<uint32_t>(mNextResult), &details);
    // Counted up before any handler runs: TakenSlot reads mNextResult as the one-based number of
    // the result in hand.
    ++mNextResult;
    if (gWorkshopBrowsing == 1)
    {
        const APICallHandle call = GetPublishedFileDetails(details.mPublishedFileId, 0);
        mCalls.mDetails.Set(call, this, &Workshop::OnItemDetails);
        WaitForCall(call);
        return;
    }
    if (ItemCarriesLevel(details.mTags, PublishedLevelName()))
    {
        // mBusy stays 1 on a match, which keeps further results waiting until the update has
        // ended.
        gPublishedFileId = details.mPublishedFileId;
        gWorkshopState = 3;
    }
    else
    {
        // Not the level being published; the next Update may take the following result.
        mBusy = 0;
    }
}

void Workshop::FinishQuery()
{
    UIPage* page = gUI != nullptr ? gUI->mCurrentPage : nullptr;
    // Only the browse page takes the count: a page the player went back to
    // keeps its own entries.
    if (gUI != nullptr && gUI->mMode == 0 && IsBrowsePage(page))
    {
        page->mEntryCount = mListedCount;
        if (gCurrentWorld != nullptr)
        {
            gUI->ReleaseLevelImagesExcept(-1);
            // The world id serves as an array index below, so it is checked against the array's
            // size first.
            if (page->mWorldId >= 0 && page->mWorldId < UI::kWorldCount)
            {
                gUI->mWorldImagesLoaded[page->mWorldId] = 0;
            }
        }
    }
    ReleaseQueryUGCRequest(mQuery);
    // Once released, the handle must be forgotten, or TakeQuery would release it again when the
    // next query arrives.
    mQuery = kInvalidQueryHandle;
    mDone = 1;
}

// Turns the result in hand into a slot on the visible page, or -1 when it lies on another page.
// With mSteamPage 1, mNextResult 11, mItemsPerPage 8 and mPage 2, the page covers results 9 to 16,
// and result 11 lands in slot 11 - 8 - 1 = 2, provided that is below kSlotCount.
int32_t Workshop::TakenSlot() const
{
    const int32_t taken = kResultsPerQuery * (mSteamPage - 1) + mNextResult;
    if (taken < mItemsPerPage * (mPage - 1) + 1 || taken > mItemsPerPage * mPage)
    {
        return -1;
    }
    const int32_t slot = taken - mItemsPerPage * (mPage - 1) - 1;
    return slot < kSlotCount ? slot : -1;
}

// Runs within the pump of TakeResult's wait and waits again for each download, so the calls nest.
// The slot does not change meanwhile, because mNextResult moves on only with the next result.
void Workshop::OnItemDetails(PublishedFileDetailsResult* result, bool)
{
    const int32_t slot = TakenSlot();
    if (slot < 0)
    {
        // The result belongs to another page; clearing mBusy lets the next one be taken without
        // downloading anything.
        mBusy = 0;
        return;
    }
    ++mListedCount;
    WorkshopItem& item = mItems[slot];
    item.mTitle = result->mTitle;
    item.mOwner = GetFriendPersonaName(result->mOwner);
    SearchTag(result->mTags, kPlayersSearch, item.mPlayersId);
    SearchTag(result->mTags, kModeSearch, item.mModeId);
    SearchTag(result->mTags, kBackgroundSearch, item.mBackgroundId);
    item.mPlayersTagText = gPlayersTags[item.mPlayersId];
    item.mModeTagText = gModeTags[item.mModeId];
    item.mBackgroundTagText = gBackgroundTags[item.mBackgroundId];

    // The downloads not asked for are not waited for.
    const bool level = mDownloadMode == 1 || mDownloadMode == 2;
    const bool preview = mDownloadMode != 1;
    mLevelPending = level ? 1 : 0;
    mPreviewPending = preview ? 1 : 0;
    const UGCHandle file = result->mFile;
    const UGCHandle previewFile = result->mPreviewFile;
    bool givenUp = false;
    if (level)
    {
        const APICallHandle call = UGCDownload(file, 0);
        mCalls.mLevelDownload.Set(call, this, &Workshop::OnLevelDownloaded);
        // On a failed wait GiveUp has already cleared mBusy and both pending flags, so nothing is
        // left to undo here.
        givenUp = !WaitForCall(call);
    }
    // An item given up is dropped whole.
    if (preview && !givenUp)
    {
        const APICallHandle call = UGCDownload(previewFile, 0);
        mCalls.mPreviewDownload.Set(call, this, &Workshop::OnPreviewDownloaded);
        WaitForCall(call);
    }
}

void Workshop::OnLevelDownloaded(DownloadUGCResult* result, bool)
{
    StoreDownload(*result, gDownloadBuffer, static_cast<int32_t>(kDownloadBufferSize), kLevelSuffix);
    // Cleared even when storing failed, since Update would otherwise wait for this item for good.
    mLevelPending = 0;
}

void Workshop::OnPreviewDownloaded(DownloadUGCResult* result, bool)
{
    StoreDownload(*result, gPreviewBuffer, static_cast<int32_t>(kPreviewBufferSize), kImageSuffix);
    mPreviewPending = 0;
}

// Writes a finished download to the user file of its slot; slot 3 with the level suffix becomes
// "UserLevels/userlevel3.txt.le". The buffer is shared by successive downloads, which works
// because they are handled one after another.
void Workshop::StoreDownload(const DownloadUGCResult& result, uint8_t* buffer, int32_t capacity,
                             const std::string& suffix)
{
    const int32_t slot = TakenSlot();
    if (slot < 0)
    {
        // Reads zero bytes just to close the download, as no later read will do it.
        UGCRead(result.mFile, nullptr, 0, 0, kReadClose);
        return;
    }
    const std::string name = kSlotName + std::to_string(slot) + suffix;
    FileSystem* fs = FileSystem::Instance();
    if (buffer == nullptr || result.mSizeInBytes < 0 || result.mSizeInBytes > capacity)
    {
        LogString(1, "Workshop: a download of " + std::to_string(result.mSizeInBytes) +
                         " bytes is larger than its buffer of " + std::to_string(capacity) + "; " + name +
                         " is removed");
        UGCRead(result.mFile, nullptr, 0, 0, kReadClose);
        // Removing the file keeps the slot from offering the level or image of an item listed
        // there earlier.
        Platform::RemoveFile(ResolveFilePath(fs->GetUserPath() + name));
        return;
    }
    // A negative result is taken as zero bytes, so that Write does not receive a negative length.
    const int32_t read = std::max(UGCRead(result.mFile, buffer, result.mSizeInBytes, 0, kReadClose), 0);
    try
    {
        std::unique_ptr<File> file(fs->OpenUserFile(name, nullptr, kFileOpenReplace));
        if (file->Write(buffer, read) != read)
        {
            // Discard has to come first: the throw destroys the file object on its way to the
            // handler.
            file->Discard();
            throw "Short write";
        }
        if (!file->Close())
        {
            throw "Not committed";
        }
    }
    catch (const char*)
    {
        LogString(1, "Workshop: failed to write " + name);
    }
}

// Starts the step due in this state. States 2, 5 and 6 have nothing to start: 2 is moved on by
// Update and TakeResult, 5 ends in OnItemPublished, and 6 is left again before PublishUpdate
// returns.
void Workshop::RunPublishing()
{
    switch (gWorkshopState)
    {
    case 1:
        gWorkshopBrowsing = 0;
        gWorkshopState = 2;
        StartQuery(false);
        break;
    case 3: PublishUpdate(); break;
    case 4: PublishNewItem(); break;
    default: break;
    }
}

// Copies level and thumbnail into the cloud space, from where the publish requests take them by
// name. The names are kept in members so that DropStagedCloudFiles can delete the copies later,
// from a handler if need be.
bool Workshop::StageCloudFiles()
{
    mStagedLevel = StagedCloudName(gPublishFileName);
    mStagedImage = StagedCloudName(gPublishImageName);
    // The thumbnail always goes whole: a short buffer is sent with zeros after it.
    if (gPublishImageBuffer.size() < static_cast<size_t>(kPublishImageSize))
    {
        gPublishImageBuffer.resize(kPublishImageSize, 0);
    }
    if (!FileWrite(mStagedLevel.c_str(), gFileTransferBuffer.data(), static_cast<int32_t>(gFileTransferBuffer.size())) ||
        !FileWrite(mStagedImage.c_str(), gPublishImageBuffer.data(), kPublishImageSize))
    {
        LogString(1, "Workshop: the level " + PublishedLevelName() +
                         " could not be written to the cloud space; the publish failed");
        // The level may already be written when the image fails, so both names are dropped.
        DropStagedCloudFiles();
        return false;
    }
    return true;
}

void Workshop::DropStagedCloudFiles()
{
    for (std::string* name : {&mStagedLevel, &mStagedImage})
    {
        if (!name->empty())
        {
            FileDelete(name->c_str());
            // An emptied name makes a second call do nothing, so the different ways out of a
            // publish can each clean up.
            name->clear();
        }
    }
}

// Shared end of both publishing paths. Success and failure alike delete the staged copies and
// return the state to 0, which allows a new request.
void Workshop::EndPublish(int32_t result, bool ioFailure, const char* what)
{
    if (ioFailure || result != kResultOK)
    {
        LogString(1, "Workshop: the level " + PublishedLevelName() + " could not be " + what + " (result " +
                         std::to_string(result) + "); the publish failed");
    }
    DropStagedCloudFiles();
    gWorkshopState = 0;
}

void Workshop::PublishUpdate()
{
    gWorkshopState = 6;
    if (!StageCloudFiles())
    {
        // The matching result has kept mBusy set since TakeResult; without this the remaining
        // results would never be taken.
        mBusy = 0;
        gWorkshopState = 0;
        return;
    }
    const UGCUpdateHandle update = CreatePublishedFileUpdateRequest(gPublishedFileId);
    UpdatePublishedFileFile(update, mStagedLevel.c_str());
    UpdatePublishedFilePreviewFile(update, mStagedImage.c_str());
    const APICallHandle call = CommitPublishedFileUpdate(update);
    mCalls.mUpdate.Set(call, this, &Workshop::OnItemUpdated);
    // When an answer comes, OnItemUpdated has already run inside the wait and finished the job. On
    // a timeout no handler will run, so the staged files and the state are settled here, and
    // GiveUp has cleared mBusy.
    if (!WaitForCall(call))
    {
        // No answer: the update is over all the same.
        DropStagedCloudFiles();
        gWorkshopState = 0;
    }
}

void Workshop::PublishNewItem()
{
    if (!StageCloudFiles())
    {
        gWorkshopState = 0;
        return;
    }
    const APICallHandle share = FileShare(mStagedLevel.c_str());
    mCalls.mFileShare.Set(share, this, &Workshop::OnFileShared);
    // The answer itself is not used; the wait gives the share time to finish before the publish
    // request names the same file.
    WaitForCall(share);

    const std::string name = PublishedLevelName();
    const int32_t theme = gCurrentWorld != nullptr ? gCurrentWorld->mTheme : -1;
    const int32_t gameType = gUI != nullptr ? gUI->mGameType : -1;
    // Co-op and versus levels are tagged for two players, the other game types for one.
    const int32_t players = gameType == kCoopGameType || gameType == kVersusGameType ? 2 : 1;
    const std::string& background = TagAt(gBackgroundTags, kBackgroundTagCount, theme, "background");
    const std::string& mode = TagAt(gModeTags, kModeTagCount, gameType, "mode");
    const std::string& playersTag = TagAt(gPlayersTags, kPlayersTagCount, players, "players");
    // The level name must stay first, as ItemCarriesLevel compares the text up to the first comma.
    // The commas are entries of their own, which makes nine strings in all; the count in the next
    // statement has to follow any change here.
    const char* tags[] = {name.c_str(),       ",", gPersonaName.c_str(), ",", background.c_str(), ",",
                          mode.c_str(),       ",", playersTag.c_str()};
    ParamStringArray array{tags, 9};
    const APICallHandle call =
        PublishWorkshopFile(mStagedLevel.c_str(), mStagedImage.c_str(), kStoreApplicationId,
                            gPublishTitle.c_str(), kDescription, kVisibilityPublic, &array, kFileTypeCommunity);
    // The result comes through a later frame's pump.
    mCalls.mPublish.Set(call, this, &Workshop::OnItemPublished);
    gWorkshopState = 5;
    // A request that was not sent brings no result, so state 5 would last forever if it were not
    // ended here.
    if (call == kInvalidAPICall)
    {
        LogString(1, "Workshop: the level " + name + " could not be sent for publishing");
        DropStagedCloudFiles();
        gWorkshopState = 0;
    }
}

void Workshop::OnItemUpdated(UpdatePublishedFileResult* result, bool ioFailure)
{
    // Lets go of the matching result that TakeResult left in hand, so Update can work through the
    // rest of the query.
    mBusy = 0;
    EndPublish(result->mResult, ioFailure, "updated");
}

void Workshop::OnItemPublished(PublishFileResult* result, bool ioFailure)
{
    EndPublish(result->mResult, ioFailure, "published");
}

// Empty because PublishNewItem goes on in the same way whatever the share returned.
void Workshop::OnFileShared(FileShareResult*, bool)
{
}
