#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's persona name, cached at start-up.
extern std::string gPersonaName;

// Starts the online service; throws "Failed to init steamapi" when it fails.
void InitializeIntegration();
void ShutdownIntegration();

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

    int32_t mPublishPending = 0;
};

// The level handed over for publishing: its container and thumbnail bytes.
constexpr int32_t kPublishImageSize = 262144;
extern std::string gPublishFileName;
extern std::string gPublishImageName;
extern std::string gPublishTitle;
extern std::vector<uint8_t> gFileTransferBuffer;
extern std::vector<uint8_t> gPublishImageBuffer;

extern Workshop gWorkshop;
