#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class Camera;
class Controller;
class GO_Character;
class Texture;
struct HudFrame;

constexpr int kPlayerCount = 4;

// The hero state a character change carries from the old hero to the new.
struct HeroSnapshot
{
    float mHealth = 100.0f;
    float mMagic = 0.0f;
    float mSpeedSeconds = 0.0f;
    float mInvincibleSeconds = 0.0f;
    float mDrawFlag = 0.0f;
    float mStarPowerSeconds = 0.0f; // the sum of the four star-power timers
};

// One of the four player slots: binds a controller to a hero, owns the
// camera that follows it and the hero's authoritative health, and turns the
// controller's input into the hero's actions every frame.
class Player
{
public:
    static constexpr int32_t kThrowPathSize = 1000;
    static constexpr int32_t kSnapshotCount = 6;
    static constexpr int32_t kHintCount = 10;
    static constexpr int32_t kHudTextureCount = 18;
    static constexpr int32_t kHudIconCount = 4;

    Player();
    // Takes the HUD's pictures from the running resource cache; a later
    // start that makes a cache of its own calls it again for the slots it
    // finds made.
    void LoadHudTextures();
    // Binds the slot to controller index 0..3; anything else changes nothing.
    void SetController(int32_t index);
    // Clears the per-level state before a level's characters are placed.
    void ResetForLevel();
    // The per-frame step: throw preview, input, the hero's update, camera.
    void Update(float dt);
    // Counts the seconds the hero has stood still.
    void UpdateIdleTime(float dt);
    void ClearInputBlock() { mInputBlock = 0.0f; }
    // Draws the hero off screen (pass 0) or on screen (pass 1).
    void DrawCharacter(int32_t pass);
    // Starts replacing the hero by a new hero of the type; the slot keeps
    // the old hero until the change spin hands over.
    void ChangeCharacter(int32_t type);
    // The controller's input turned into the hero's actions.
    void UpdateInput(float dt);
    // Carries a started character change on, frame by frame.
    void ChangeSpin(float dt);

    // The game frame's per-player steps.
    void UpdateCharacterSelect(float dt);
    void BeginCharacterSelect();
    void RenderCharacterSelect();
    // Draws the arc as a fading dashed line; returns the segments drawn.
    int32_t DrawThrowPath();
    // The arc a carried object would follow from start at the speed, its
    // sideways speed kept by decay each step; read by the camera.
    void ComputeThrowPath(Vector4 start, float speed, float decay);
    // Choice 0 replaces the start hero by one of the type; every choice
    // makes the type available.
    void SelectCharacter(int32_t type, int32_t choice);
    // --- HUD and tutorial hints ---
    // The head-up display of every active slot, drawn by slot 0 once a
    // frame, its texts through the text queue.
    void RenderHud();
    // Dashed lines from each lever to what it switches, while zooming.
    void DrawLeverLinks();
    void ClearInputBlockHud() { ClearInputBlock(); }
    // Updates and returns hint index's fade for a hint at the position
    // (radius null: 18) and plays the hint sounds.
    float HintFade(Vector4 position, int32_t index, const float* radius);

    int32_t mControllerIndex = 0;
    Controller* mController = nullptr;  // null when that controller slot is empty
    GO_Character* mCharacter = nullptr; // the hero the slot steers
    Camera* mCamera = nullptr;          // the slot's own camera, made with the slot
    Texture* mHudIcons[kHudIconCount] = {};
    Vector4 mThrowPath[kThrowPathSize] = {};
    int32_t mThrowPathCount = 0;
    int32_t mThrowPathValid = 0; // 1 while this frame computed a throw preview
    Vector4 mThrowVelocity = {};
    float mThrowPower = 0.0f;    // aim length x throw speed of the last preview
    float mHintPulseRate = 0.0f;
    float mHintPulse = 1.0f;
    float mHintPulsePrev = 0.0f;
    float mHintPulsePhase = 0.0f;
    float mHeroHealth = 100.0f;  // the hero's health; its character mirrors it
    int32_t mActive = 0;         // 1 while the slot takes part in the level
    int32_t mInputIndex = -1;    // controller of the slot's own button questions, -1 unbound
    HeroSnapshot mSnapshots[kSnapshotCount];
    int32_t mSelectActive = 0;   // 1 while the character-select phase runs
    int32_t mSelectCursor = 0;
    int32_t mSelectTaken[4] = {};
    int32_t mSelectNeeded = 0;
    int32_t mSelectCount = 0;
    float mSelectTimer = 0.0f;
    float mChangeQueued = 0.0f;  // 1.0 while a character-change request waits
    float mHintAlpha[kHintCount] = {};
    float mZoomTimer = 0.0f;     // 0..1, raised while the player zooms the camera
    float mIdleTime = 0.0f;      // seconds the hero has stood still
    float mIdleLimit = 10.0f;    // idle seconds before the idle zoom and looks
    int32_t mZoomOutChannel = -1;
    int32_t mZoomInChannel = -1;
    int32_t mTitleChannel = -1;
    // While non-zero the input only holds the unpause clock at 0. Every
    // writer sets it to 0, so it never engages; the writes are kept.
    float mInputBlock = 0.0f;
    int32_t mJumpHeldAny = 0;     // jump held on any controller this frame
    int32_t mWaitJumpRelease = 0; // 1 until the jump that closed the pause menu is let go
    float mHintSoundVolume = 0.0f;
    int32_t mCollectedFlags[3] = {};
    int32_t mLevelTokens[20] = {};
    int32_t mLevelTokenCount = 0;
    int32_t mLevelGems[20] = {};
    int32_t mLevelGemCount = 0;
    Vector4 mLookOffset = {};     // the right stick's look offset the camera adds
    uint8_t mEnabled = 1;         // 0 while the editor steers the slot's hero itself
    Texture* mHudTextures[kHudTextureCount] = {};
    float mPrevMagic = 0.0f;
    float mMagicFullTimer = -1.0f; // seconds since the magic reached 100; -1 below

    // Kept from the first HUD: the split-screen view and the message lines.
    int32_t mViewIndex = 0;
    float mSecondHealth = 0.0f;
    int32_t mMessageCount = 0;
    std::string mMessages[4];

private:
    // The sections of RenderHud, in their order.
    void DrawLevelEdgeBands(const HudFrame& f);
    void DrawMorphRow(const HudFrame& f);
    void DrawPlayerPanels(const HudFrame& f);
    void DrawCharacterBars(const HudFrame& f);
    void DrawObjectBars(const HudFrame& f);
    void DrawGoalArrow(const HudFrame& f);
    void DrawLevelTimer(const HudFrame& f);
    void DrawLevelTitle(const HudFrame& f);
    void DrawLivesAndStar(const HudFrame& f);
    void DrawScore(const HudFrame& f);
    void DrawPowerTimers(const HudFrame& f);
    // The tutorial hints of the level, with the HUD's result fade.
    void RenderHints(float resultFade);

    // The steps of UpdateInput, in their order; false ends the update.
    bool UpdateQuitAndLook(float dt);
    bool PassInputGates(float dt);
    bool ReadJumpPress(bool* jumpPressed);
    void UpdateZoomSounds(bool rightPressed, bool rightHeld, bool leftPressed);
    void UpdateZoom(float dt, bool rightHeld, bool leftHeld, bool rightShoulder, bool leftShoulder);
    void UpdateSpecialInput();
    int32_t UpdateJumpInput(float dt, bool jumpPressed);
    void UpdateStompInput();
    void UpdateRunInput(float dt);
    void UpdateCarryInput(float dt);
    void UpdateRopeAndLedgeInput(int32_t jumped);
    void UpdateCharacterKey();
    // The hand-over of a change once the old hero has spun a full circle.
    void HandOverCharacter();
    void RestoreSnapshot(GO_Character* hero);
    // The magic-full clock of the update's step 5.
    void UpdateMagicFullTimer(float dt);
};

extern Player* gPlayers[kPlayerCount];

// Rotates the heroes among the slots so that slot 0 takes over slot 1's;
// slot 0's old hero goes to the last active slot. Slot 0's new hero ignores
// input for lockSeconds.
void SwapPlayerCharacters(float lockSeconds);

// Player 0's character position, which the mouse pointer is measured from
// in play; false while player 0 has no character.
bool PlayerOnePointerCentre(Vector4& centre);
