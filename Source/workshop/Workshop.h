#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's persona name, cached at start-up.
extern std::string gPersonaName;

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

// Browsing, downloading and publishing shared levels.
class Workshop
{
public:
    // Caches the player's persona name.
    void Initialize();
    // One step per frame.
    void Update();
    // Queues the saved level for publishing; the Workshop publishes from
    // the gPublish* globals on its next steps.
    void RequestPublish(const std::string& title, const std::string& fileName, const uint8_t* file,
                        int32_t fileSize, const std::string& imageName, const uint8_t* image, int32_t imageSize);

    static constexpr int32_t kItemCapacity = 20;

    // Starts a query of the shared levels for the current Steam page; until
    // browsing lands it only counts the requests.
    void StartQuery(int32_t kind);

    int32_t mPublishPending = 0;
    // The browse paging the menus walk: results of the last query, items per
    // menu page, the menu page (from 1), the service's page (five menu
    // pages each) and the download mode (2 level and preview).
    int32_t mResultCount = 0;
    int32_t mItemsPerPage = 10;
    int32_t mPageNumber = 1;
    int32_t mSteamPage = 1;
    int32_t mDownloadMode = 0;
    int32_t mQueryCalls = 0;
    int32_t mListedCount = 0;         // items listed on the current browse page
    WorkshopItem mItems[kItemCapacity]; // slots 0 to 9 are used
};

// The level handed over for publishing: its container and thumbnail bytes.
constexpr int32_t kPublishImageSize = 262144;
extern std::string gPublishFileName;
extern std::string gPublishImageName;
extern std::string gPublishTitle;
extern std::vector<uint8_t> gFileTransferBuffer;
extern std::vector<uint8_t> gPublishImageBuffer;

extern Workshop gWorkshop;
// 1 while query results are listed and downloaded for the browser.
extern int32_t gWorkshopBrowsing;
