#pragma once

#include <cstdint>

constexpr int kPlayerCount = 4;

// One of the four player slots.
class Player
{
public:
    Player();
    // Binds the player to controller slot index.
    void SetController(int32_t index);

    int32_t mControllerIndex = -1;
};

extern Player* gPlayers[kPlayerCount];
