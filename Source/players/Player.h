#pragma once

#include <cstdint>

class Camera;
class GO_Character;

constexpr int kPlayerCount = 4;

// One of the four player slots.
class Player
{
public:
    Player();
    // Binds the player to controller slot index.
    void SetController(int32_t index);

    int32_t mControllerIndex = -1;
    Camera* mCamera = nullptr;            // the player's own camera, made with the slot
    GO_Character* mCharacter = nullptr;   // the character the player controls
};

extern Player* gPlayers[kPlayerCount];
