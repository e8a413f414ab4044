#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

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
    // Clears the per-level state before a level starts.
    void ResetForLevel();
    // The player's per-frame input and HUD step.
    void Update(float dt);
    // The run-or-stand step of the input: the hero walks with its move
    // input, or stands and idles on the ground without one.
    void RunOrStand(float dt);

    int32_t mControllerIndex = -1;
    Camera* mCamera = nullptr;            // the player's own camera, made with the slot
    GO_Character* mCharacter = nullptr;   // the character the player controls
    int32_t mActive = 0;                  // 1 while the player takes part in the level
    int32_t mPlayerIndex = -1;            // the index the player was bound with, -1 none
    int32_t mViewIndex = 0;               // the split-screen view the player is drawn in
    float mHeroHealth = 100.0f;           // the slot's shared health; its character mirrors it
    float mIdleTime = 0.0f;               // seconds the character has stood idle
    float mIdleLimit = 10.0f;             // idle seconds before the idle look starts
    float mSecondHealth = 0.0f;
    int32_t mMessageCount = 0;
    std::string mMessages[4];             // the message lines shown on the HUD

    // The game frame's per-player steps.
    void UpdateCharacterSelect(float dt);
    void BeginCharacterSelect();
    void RenderCharacterSelect();
    void DrawThrowPath();
    void RenderHud();
    // Draws the character off screen (pass 0) or on screen (pass 1).
    void DrawCharacter(int32_t pass);
    int32_t mSelecting = 0;   // 1 while the player chooses a character
    int32_t mAimingThrow = 0; // 1 while the player aims a throw
    float mThrowScale = 1.0f;
    float mZoomTimer = 0.0f;  // above 0 while the player's zoom input holds the camera out
    Vector4 mCameraNudge = {}; // added to the follow camera's look-ahead
};

extern Player* gPlayers[kPlayerCount];

// Rotates the heroes among the active players so that player 0 takes over
// the next one (player 1's); player 0's old hero goes to the last active
// player. The level's start character becomes player 0's new hero's type and
// player 0's camera follows that hero. lockSeconds is how long the new hero
// is to ignore input, once swap play keeps that lock.
void SwapPlayerCharacters(float lockSeconds);
