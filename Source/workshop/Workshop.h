#pragma once

#include "world/LevelPublish.h"
#include "platform/Integration.h"

#include <cstdint>
#include <string>
#include <vector>


// Starts the online service; throws "Failed to init steamapi" when it fails.
void InitializeIntegration();
void ShutdownIntegration();

// One listed shared level as the browse page shows it.
struct WorkshopItem
{
    std::string mTitle;
    std::string mOwner; // the owner's persona name
    int32_t mModeId = 0;
    std::string mModeTagText;
    int32_t mPlayersId = 0;
    std::string mPlayersTagText;
    int32_t mBackgroundId = 0;
    std::string mBackgroundTagText;
};

class Workshop;

// The Workshop's result slots, one per kind of request. A copy holds no
// request: assigning a fresh Workshop drops whatever the old one waited for.
struct WorkshopCalls
{
    template <typename Result>
    using Slot = Platform::CallResult<Workshop, Result>;

    Slot<Platform::FileShareResult> mFileShare;
    Slot<Platform::PublishFileResult> mPublish;
    Slot<Platform::UpdatePublishedFileResult> mUpdate;
    Slot<Platform::PublishedFileDetailsResult> mDetails;
    Slot<Platform::DownloadUGCResult> mLevelDownload;
    Slot<Platform::DownloadUGCResult> mPreviewDownload;
    Slot<Platform::QueryCompletedResult> mQueryCompleted;

    WorkshopCalls() = default;
    WorkshopCalls(const WorkshopCalls&) {}
    WorkshopCalls& operator=(const WorkshopCalls&)
    {
        CancelAll();
        return *this;
    }
    void CancelAll();
    // Empties whichever slot waits for the request.
    void Cancel(Platform::APICallHandle call);
};

// Browsing, downloading and publishing shared levels. Every request is
// waited for on the spot (WaitForCall); only a new item's publish result
// arrives later, through a game frame's pump.
class Workshop
{
public:
    // Caches the player's persona name.
    void Initialize();
    // One step per frame: the publish states, then at most one query result
    // taken, its details fetched and its files downloaded.
    void Update();
    // Publishes the level the saver left in the gPublish* globals and
    // gFileTransferBuffer on the next steps.
    void RequestPublish();
    // Starts a query of 50 results for page mSteamPage and waits for it:
    // all = true every shared level (narrowed by the filter's world), false
    // the player's own published items.
    void StartQuery(bool all);
    // Polls the request until it completes, then runs the pump once. A
    // request unanswered after kWaitLimitMs is given up: logged, its slot
    // emptied and the item in hand dropped. False when given up.
    bool WaitForCall(Platform::APICallHandle call);

    void OnQueryCompleted(Platform::QueryCompletedResult* result, bool ioFailure);
    void OnItemDetails(Platform::PublishedFileDetailsResult* result, bool ioFailure);
    void OnLevelDownloaded(Platform::DownloadUGCResult* result, bool ioFailure);
    void OnPreviewDownloaded(Platform::DownloadUGCResult* result, bool ioFailure);
    void OnItemUpdated(Platform::UpdatePublishedFileResult* result, bool ioFailure);
    void OnItemPublished(Platform::PublishFileResult* result, bool ioFailure);
    void OnFileShared(Platform::FileShareResult* result, bool ioFailure);

    static constexpr int32_t kItemCapacity = 20;
    static constexpr int32_t kSlotCount = 10;
    static constexpr int32_t kResultsPerQuery = 50;
    // How long one request may keep the game waiting, and the pause between polls.
    static constexpr int32_t kWaitLimitMs = 3000;
    static constexpr int32_t kWaitPauseMs = 5;

    uint64_t mQuery = 0;          // handle of the current query
    int32_t mReturnedCount = 0;   // results of the last query (at most 50)
    int32_t mResultsLeft = 0;     // results not yet taken
    int32_t mNextResult = 0;      // next to take; after a take the 1-based number taken
    int32_t mBusy = 0;            // 1 while a taken result is handled
    int32_t mLevelPending = 0;    // its level download is outstanding
    int32_t mPreviewPending = 0;  // its thumbnail download is outstanding
    int32_t mItemsPerPage = 10;
    int32_t mPage = 1;            // browse page shown, from 1
    int32_t mSteamPage = 1;       // page of 50 results asked of the service, from 1
    int32_t mListedCount = 0;     // items listed on the current browse page
    int32_t mDone = 1;            // 1 while no query is being worked through
    int32_t mDownloadMode = 0;    // 1 level only, 2 level and thumbnail, else thumbnail only
    WorkshopItem mItems[kItemCapacity]; // slots 0 to 9 are used

private:
    void RunPublishing();
    void TakeResult();
    void FinishQuery();
    void PublishUpdate();
    void PublishNewItem();
    // Writes the level and its thumbnail to the player's cloud space under
    // this copy of the game's own names, which the publish then sends: two
    // copies of the game of one player publishing one level at once would
    // otherwise each send whichever copy wrote last. False (logged) when
    // either could not be written.
    bool StageCloudFiles();
    // Removes the staged files once their publish is over.
    void DropStagedCloudFiles();
    // The end of a publish or update: a failure is logged as one.
    void EndPublish(int32_t result, bool ioFailure, const char* what);
    // Fills the query fields; an empty or failed query still finishes, so
    // the page lists nothing.
    void TakeQuery(uint64_t query, int32_t count);
    // The browse slot of the result taken last; -1 when it is off the page.
    int32_t TakenSlot() const;
    // Writes a finished download into its slot file, or refuses one too
    // large for its buffer and removes the slot file.
    void StoreDownload(const Platform::DownloadUGCResult& result, uint8_t* buffer, int32_t capacity,
                       const std::string& suffix);
    void GiveUp(Platform::APICallHandle call, const char* why);

    WorkshopCalls mCalls;
    // The cloud names of the files staged for the publish under way.
    std::string mStagedLevel;
    std::string mStagedImage;
};


// Publish states: 0 idle, 1 requested, 2 scanning the player's own items,
// 3 an own item carries the level (update it), 4 none does (publish a new
// item), 5 new item sent, 6 update being committed.
extern int32_t gWorkshopState;
// 1 while query results are listed and downloaded for the browser; 0 while
// they are scanned for the level being published.
extern int32_t gWorkshopBrowsing;
// The player's item chosen for an update.
extern uint64_t gPublishedFileId;

extern Workshop gWorkshop;

// Where a download from the store lands: the level and its preview picture.
// The program makes them at start-up.
constexpr uint32_t kDownloadBufferSize = 10000000;
constexpr uint32_t kPreviewBufferSize = 0x40000;
extern uint8_t* gDownloadBuffer;
extern uint8_t* gPreviewBuffer;

// The level name an own item carries: its first tag, the name the publisher
// writes first. An item carries the level only when that tag is the name.
bool ItemCarriesLevel(const char* tags, const std::string& levelName);
// The level name of the file being published ("UserLevels/" + name + ".txt.le").
std::string PublishedLevelName();
