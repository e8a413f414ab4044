#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The level handed over for publishing: its container and thumbnail bytes.
// The level fills them when the player publishes a saved level; the shared
// levels' client sends them.
constexpr int32_t kPublishImageSize = 262144;
extern std::string gPublishFileName;
extern std::string gPublishImageName;
extern std::string gPublishTitle;
extern std::vector<uint8_t> gFileTransferBuffer;
extern std::vector<uint8_t> gPublishImageBuffer;

// The player's persona name on the shared levels, cached at start-up: the
// author every saved level carries.
extern std::string gPersonaName;

// Hands the filled level over: the front end queues it for publishing.
// Without a front end nothing is sent.
void RequestLevelPublish();
