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

    int32_t mPublishPending = 0;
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
