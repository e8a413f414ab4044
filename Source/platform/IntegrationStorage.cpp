// Item details, downloads, the player's cloud files, publishing and updates.

#include "platform/Integration.h"

#include "core/files/Log.h"
#include "platform/IntegrationRun.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace Platform
{
namespace
{
// Downloads nobody read make room for new ones.
constexpr size_t kMaxHeldDownloads = 32;
// A seventeenth open update pushes out the oldest one, whose handle then matches nothing in
// FindUpdate.
constexpr size_t kMaxOpenUpdates = 16;

// Gives the same handle each time for the same reference: the list is searched first and only
// grows for a new one. The run's nonce fills the upper 32 bits and the position in mContent,
// counted from 1, the lower 32. With nonce 7 the third entry gets 0x0000000700000003, so entries
// must keep their places while handles are in use.
UGCHandle ContentHandleFor(const ContentRef& ref)
{
    IntegrationRun& run = Run();
    size_t index = 0;
    while (index < run.mContent.size())
    {
        const ContentRef& known = run.mContent[index];
        if (known.mKind == ref.mKind && known.mItem == ref.mItem && known.mAccount == ref.mAccount &&
            known.mCloudName == ref.mCloudName)
        {
            break;
        }
        ++index;
    }
    if (index == run.mContent.size())
    {
        run.mContent.push_back(ref);
    }
    // Counting from 1 keeps the lower half from being zero, which ResolveContent refuses.
    return (static_cast<uint64_t>(run.mNonce) << 32) | static_cast<uint64_t>(index + 1);
}

// What a content handle of this run stands for; null for another run's.
const ContentRef* ResolveContent(UGCHandle handle)
{
    const IntegrationRun& run = Run();
    const uint64_t index = handle & 0xffffffffu;
    // The nonce is compared before the index counts for anything: a handle kept from another run
    // could otherwise point at an unrelated entry here.
    if ((handle >> 32) != run.mNonce || index == 0 || index > run.mContent.size())
    {
        return nullptr;
    }
    // Points into mContent, so it holds only until ContentHandleFor next appends an entry.
    return &run.mContent[index - 1];
}

// Building a std::string from a null pointer is undefined, so a missing text becomes an empty one
// here.
std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// The player's cloud file of that name, refused names and missing files false.
bool ReadOwnCloudFile(AccountId account, const std::string& name, std::vector<uint8_t>& bytes)
{
    std::string normalised;
    // The store is asked for the normalised name, since that is the form FileWrite stores files
    // under.
    return IsAcceptableCloudName(name, normalised) && Run().mStore.ReadCloudFile(account, normalised, bytes);
}

// Keeps the bytes of a finished download until UGCRead closes it. There is one entry for each
// handle, and the newest stands last.
void HoldDownload(UGCHandle handle, std::vector<uint8_t>&& bytes)
{
    std::vector<Download>& downloads = Run().mDownloads;
    // Goes before the count below, so fetching the same content again replaces its own entry and
    // does not push out another one.
    downloads.erase(std::remove_if(downloads.begin(), downloads.end(),
                                   [handle](const Download& held) { return held.mHandle == handle; }),
                    downloads.end());
    if (downloads.size() >= kMaxHeldDownloads)
    {
        Log(1, "Integration: too many unread downloads; the oldest is dropped");
        downloads.erase(downloads.begin());
    }
    downloads.push_back(Download{handle, std::move(bytes)});
}

// Turns a stored item into the result of a details request. The two content handles come from
// ContentHandleFor, so asking twice about one item gives the same handles.
void FillDetails(const StoreItem& item, PublishedFileDetailsResult& result)
{
    result.mResult = kResultOK;
    result.mPublishedFileId = item.mId;
    result.mCreatorAppId = item.mAppId;
    result.mConsumerAppId = item.mAppId;
    result.mOwner = item.mOwner;
    result.mVisibility = item.mVisibility;
    result.mTimeCreated = item.mTimeCreated;
    result.mTimeUpdated = item.mTimeUpdated;
    result.mFile = ContentHandleFor(ContentRef{ContentRef::kItemFile, item.mId, 0, std::string()});
    result.mPreviewFile = ContentHandleFor(ContentRef{ContentRef::kItemPreview, item.mId, 0, std::string()});
    // ReadItem has already refused files larger than kMaxContentBytes, so these sizes are within
    // that limit.
    result.mFileSize = static_cast<int32_t>(item.mFileSize);
    result.mPreviewFileSize = static_cast<int32_t>(item.mPreviewSize);
    CopyText(result.mTitle, item.mTitle);
    CopyText(result.mDescription, item.mDescription);
    CopyText(result.mTags, JoinTags(item.mTags));
}

// Reads the content when the request completes, not when it was issued. The result carries only
// the size and the owner; the bytes go to HoldDownload under the same handle, where UGCRead finds
// them.
void CompleteDownload(UGCHandle content, DownloadUGCResult& result)
{
    const ContentRef* ref = ResolveContent(content);
    if (ref == nullptr)
    {
        result.mResult = kResultFileNotFound;
        return;
    }
    const LevelStore& store = Run().mStore;
    std::vector<uint8_t> bytes;
    // A cloud file has no item to tell its application or owner, so these two start with the
    // values that suit it and are replaced for an item.
    AppId app = kStoreApplicationId;
    AccountId owner = ref->mAccount;
    bool read = false;
    if (ref->mKind == ContentRef::kCloudFile)
    {
        read = store.ReadCloudFile(ref->mAccount, ref->mCloudName, bytes);
    }
    else
    {
        StoreItem item;
        // The item itself must be readable before its content is served; it also supplies the
        // application and the owner.
        read = store.ReadItem(ref->mItem, item) &&
               store.ReadItemContent(ref->mItem, ref->mKind == ContentRef::kItemPreview, bytes);
        app = item.mAppId;
        owner = item.mOwner;
    }
    if (!read)
    {
        result.mResult = kResultFileNotFound;
        return;
    }
    result.mResult = kResultOK;
    result.mFile = content;
    result.mAppId = app;
    result.mOwner = owner;
    // Taken before the move below hands the bytes away.
    result.mSizeInBytes = static_cast<int32_t>(bytes.size());
    HoldDownload(content, std::move(bytes));
}

// Own copies of what the publish call was given: the work runs later, when the caller's pointers
// may no longer be good.
struct PublishArguments
{
    std::string mFile;
    std::string mPreview;
    AppId mApp = 0;
    std::string mTitle;
    std::string mDescription;
    int32_t mVisibility = 0;
    std::vector<std::string> mTags;
    // A bad tag array is remembered here and reported through the result of the request, as
    // kResultInvalidParam.
    bool mTagsValid = true;
    int32_t mFileType = 0;
    AccountId mOwner = 0;
};

// Checks the parameters, then reads both files, and only then touches the store, so a refused
// publish leaves nothing behind there.
void CompletePublish(const PublishArguments& args, PublishFileResult& result)
{
    std::vector<uint8_t> file;
    std::vector<uint8_t> preview;
    if (!args.mTagsValid || args.mFileType != kFileTypeCommunity || args.mVisibility < kVisibilityPublic ||
        args.mVisibility > kVisibilityPrivate)
    {
        result.mResult = kResultInvalidParam;
        return;
    }
    // Both files are required. An empty name, which is also what a null one became, is refused by
    // IsAcceptableCloudName and so ends as a file not found.
    if (!ReadOwnCloudFile(args.mOwner, args.mFile, file) || !ReadOwnCloudFile(args.mOwner, args.mPreview, preview))
    {
        result.mResult = kResultFileNotFound;
        return;
    }
    StoreItem item;
    item.mTitle = args.mTitle;
    item.mDescription = args.mDescription;
    item.mTags = args.mTags;
    item.mVisibility = args.mVisibility;
    item.mOwner = args.mOwner;
    item.mAppId = args.mApp;
    // AddItem fills in the times and sizes itself and answers 0 when it fails, which is why 0 is
    // never a usable item id.
    const PublishedFileId id = Run().mStore.AddItem(item, file, preview);
    if (id == 0)
    {
        result.mResult = kResultFail;
        return;
    }
    result.mResult = kResultOK;
    result.mPublishedFileId = id;
}

// Applies a committed update. The item is read again here, so its owner and existence are judged
// at completion, against the account that was signed in at the commit.
void CompleteUpdate(const UpdateState& update, AccountId player, UpdatePublishedFileResult& result)
{
    LevelStore& store = Run().mStore;
    StoreItem item;
    // An id of 0 is what CommitPublishedFileUpdate passes on when its handle was unknown.
    if (update.mItem == 0 || !store.ReadItem(update.mItem, item))
    {
        result.mResult = kResultFileNotFound;
        return;
    }
    if (item.mOwner != player)
    {
        result.mResult = kResultAccessDenied;
        return;
    }
    std::vector<uint8_t> file;
    std::vector<uint8_t> preview;
    // An empty name means that this file was not set and stays as it is; SetUpdateName does not
    // store an empty one.
    const bool withFile = !update.mFile.empty();
    const bool withPreview = !update.mPreview.empty();
    // Both files are read before either is written, so a missing thumbnail does not leave the item
    // with only its level replaced.
    if ((withFile && !store.ReadCloudFile(player, update.mFile, file)) ||
        (withPreview && !store.ReadCloudFile(player, update.mPreview, preview)))
    {
        result.mResult = kResultFileNotFound;
        return;
    }
    if (!store.UpdateItemFiles(update.mItem, withFile ? &file : nullptr, withPreview ? &preview : nullptr))
    {
        result.mResult = kResultFail;
        return;
    }
    result.mResult = kResultOK;
    result.mPublishedFileId = update.mItem;
}

// The pointer is into mUpdates and holds only until an update is added or erased.
UpdateState* FindUpdate(UGCUpdateHandle handle)
{
    for (UpdateState& update : Run().mUpdates)
    {
        if (handle != kInvalidUpdateHandle && update.mHandle == handle)
        {
            return &update;
        }
    }
    return nullptr;
}

// Shared by the two setters, which pass the field to fill. A refused name leaves the field as it
// was, and a later accepted one replaces an earlier one.
bool SetUpdateName(UGCUpdateHandle handle, const char* name, std::string UpdateState::*field)
{
    UpdateState* update = FindUpdate(handle);
    std::string normalised;
    if (update == nullptr || name == nullptr || !IsAcceptableCloudName(name, normalised))
    {
        return false;
    }
    update->*field = normalised;
    return true;
}
} // namespace

// The account is noted when the request is issued, and the item is looked up when it completes.
APICallHandle GetPublishedFileDetails(PublishedFileId id, uint32_t maxAgeSeconds)
{
    (void)maxAgeSeconds;
    const AccountId player = GetAccountID();
    return IssueCall<PublishedFileDetailsResult>([id, player](PublishedFileDetailsResult& result) {
        StoreItem item;
        // An item that is not public is shown to its owner alone. Others get the same answer as
        // for an item that does not exist.
        if (id == 0 || !Run().mStore.ReadItem(id, item) ||
            (item.mVisibility != kVisibilityPublic && item.mOwner != player))
        {
            result.mResult = kResultFileNotFound;
            return;
        }
        FillDetails(item, result);
    });
}

APICallHandle UGCDownload(UGCHandle content, uint32_t priority)
{
    (void)priority;
    return IssueCall<DownloadUGCResult>(
        [content](DownloadUGCResult& result) { CompleteDownload(content, result); });
}

// Copies part of a held download and returns the number of bytes copied, 0 when there is nothing
// to give. With 10 bytes held, offset 8 and count 5 copy 2.
int32_t UGCRead(UGCHandle content, void* data, int32_t count, uint32_t offset, int32_t action)
{
    std::vector<Download>& downloads = Run().mDownloads;
    auto held = std::find_if(downloads.begin(), downloads.end(),
                             [content](const Download& download) { return download.mHandle == content; });
    if (held == downloads.end() || content == kInvalidUGCHandle)
    {
        return 0;
    }
    int32_t copied = 0;
    // The offset must lie inside the bytes, or the unsigned subtraction below would wrap round to
    // a huge length.
    if (data != nullptr && count > 0 && offset < held->mBytes.size())
    {
        copied = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), held->mBytes.size() - offset));
        std::memcpy(data, held->mBytes.data() + offset, static_cast<size_t>(copied));
    }
    // Closing frees the bytes even if this call copied none; the content must then be downloaded
    // again before it can be read.
    if (action == kReadClose)
    {
        downloads.erase(held);
    }
    return copied;
}

bool FileWrite(const char* name, const void* data, int32_t count)
{
    std::string normalised;
    // Null data is accepted only with a count of 0, which writes an empty file. A negative count
    // must stop here, as the cast to size_t below would make it huge.
    if (!IntegrationRunning() || name == nullptr || count < 0 || count > kMaxContentBytes ||
        (data == nullptr && count > 0))
    {
        return false;
    }
    if (!IsAcceptableCloudName(name, normalised))
    {
        Log(1, "Integration: a cloud file name was refused (absolute, holding \"..\" or too long)");
        return false;
    }
    return Run().mStore.WriteCloudFile(GetAccountID(), normalised, data, static_cast<size_t>(count));
}

APICallHandle FileShare(const char* name)
{
    // Copied now because the caller's text may be gone when the work runs.
    const std::string asked = TextOrEmpty(name);
    const AccountId player = GetAccountID();
    return IssueCall<FileShareResult>([asked, player](FileShareResult& result) {
        std::string normalised;
        std::vector<uint8_t> bytes;
        // Reading the file shows that it exists and is within the size limit; the bytes themselves
        // are not kept.
        if (!IsAcceptableCloudName(asked, normalised) || !Run().mStore.ReadCloudFile(player, normalised, bytes))
        {
            result.mResult = kResultFileNotFound;
            return;
        }
        result.mResult = kResultOK;
        // The handle stands for the account and name, not for the bytes just read: a later
        // download gives what the file holds by then.
        result.mFile = ContentHandleFor(ContentRef{ContentRef::kCloudFile, 0, player, normalised});
        CopyText(result.mFileName, normalised);
    });
}

bool FileDelete(const char* name)
{
    std::string normalised;
    // The order matters: the name test fills normalised before the store is given it.
    return IntegrationRunning() && name != nullptr && IsAcceptableCloudName(name, normalised) &&
           Run().mStore.RemoveCloudFile(GetAccountID(), normalised);
}

// Puts this process's id into the name, by which RemoveStoreLeftovers can later tell whose staging
// folder it is.
std::string StagedCloudName(const std::string& name)
{
    return LevelStore::StagedCloudName(name, static_cast<long>(getpid()));
}

int32_t RemoveStoreLeftovers()
{
    return IntegrationRunning() ? Run().mStore.RemoveLeftovers() : 0;
}

// Copies the arguments and queues the publish; failures in them show up only in the result.
APICallHandle PublishWorkshopFile(const char* file, const char* previewFile, AppId consumerAppId,
                                  const char* title, const char* description, int32_t visibility,
                                  const ParamStringArray* tags, int32_t fileType)
{
    PublishArguments args;
    args.mFile = TextOrEmpty(file);
    args.mPreview = TextOrEmpty(previewFile);
    args.mApp = consumerAppId;
    args.mTitle = TextOrEmpty(title);
    args.mDescription = TextOrEmpty(description);
    args.mVisibility = visibility;
    args.mFileType = fileType;
    args.mOwner = GetAccountID();
    // A null array and one with a count of 0 both mean no tags.
    if (tags != nullptr && tags->mNumStrings != 0)
    {
        args.mTagsValid = tags->mStrings != nullptr && tags->mNumStrings > 0 && tags->mNumStrings <= kMaxTags;
        // Stops at the first null tag. The tags copied before it do no harm, since CompletePublish
        // refuses the whole request.
        for (int32_t i = 0; args.mTagsValid && i < tags->mNumStrings; ++i)
        {
            args.mTagsValid = tags->mStrings[i] != nullptr;
            if (args.mTagsValid)
            {
                args.mTags.emplace_back(tags->mStrings[i]);
            }
        }
    }
    return IssueCall<PublishFileResult>(
        [args = std::move(args)](PublishFileResult& result) { CompletePublish(args, result); });
}

// Opens an update that the two setters fill and the commit applies. Whether the item exists and
// belongs to the player is found out only when the commit completes.
UGCUpdateHandle CreatePublishedFileUpdateRequest(PublishedFileId id)
{
    IntegrationRun& run = Run();
    if (!run.mRunning || id == 0)
    {
        return kInvalidUpdateHandle;
    }
    if (run.mUpdates.size() >= kMaxOpenUpdates)
    {
        Log(1, "Integration: too many uncommitted updates; the oldest is dropped");
        run.mUpdates.erase(run.mUpdates.begin());
    }
    UpdateState update;
    update.mHandle = NewHandle();
    update.mItem = id;
    run.mUpdates.push_back(update);
    return update.mHandle;
}

// Only the name is noted here; the cloud file is read when the commit completes, so it must still
// be there then.
bool UpdatePublishedFileFile(UGCUpdateHandle update, const char* file)
{
    return SetUpdateName(update, file, &UpdateState::mFile);
}

bool UpdatePublishedFilePreviewFile(UGCUpdateHandle update, const char* previewFile)
{
    return SetUpdateName(update, previewFile, &UpdateState::mPreview);
}

// Takes the update off the list whatever the outcome, so its handle works once. An unknown handle
// still gets a request, which completes with kResultFileNotFound because the item id stayed 0.
APICallHandle CommitPublishedFileUpdate(UGCUpdateHandle handle)
{
    UpdateState update;
    if (UpdateState* open = FindUpdate(handle); open != nullptr)
    {
        // Copied before the erase, which leaves the pointer without its element.
        update = *open;
        std::vector<UpdateState>& updates = Run().mUpdates;
        updates.erase(updates.begin() + (open - updates.data()));
    }
    const AccountId player = GetAccountID();
    return IssueCall<UpdatePublishedFileResult>([update, player](UpdatePublishedFileResult& result) {
        CompleteUpdate(update, player, result);
    });
}

bool StoreSetVoteScore(PublishedFileId id, int32_t score)
{
    return IntegrationRunning() && Run().mStore.SetVoteScore(id, score);
}
} // namespace Platform
