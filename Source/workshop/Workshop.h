#pragma once

#include <string>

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
};

extern Workshop gWorkshop;
