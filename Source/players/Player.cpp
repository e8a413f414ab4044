#include "players/Player.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "players/PlayerHud.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <string>

Player* gPlayers[kPlayerCount] = {};

namespace
{
// In the order of the slot's HUD texture fields.
constexpr const char* kHudTextureNames[Player::kHudTextureCount] = {
    "Hud/Main_bg.png",        "Hud/Characters_Shine.png", "Hud/Health_bg.png",       "Hud/Health_Full.png",
    "Hud/Magic_bg.png",       "Hud/Magic_Full.png",       "Hud/Magic_Glow.png",      "Hud/Character_BG.png",
    "Hud/HotDog.png",         "Hud/hud_pineapple.png",    "Hud/hud_cherry.png",      "Hud/hud_coconut.png",
    "Hud/hud_kiwi.png",       "Hud/hud_carrot.png",       "Hud/healthbar_bg.png",    "Hud/healthbar_bghigh.png",
    "Hud/healthbar_main.png", "Hud/healthbar_end.png",
};
constexpr int32_t kHotDogTexture = 8; // loaded first

// Idle counts for the four heroes whose animations load at start-up and
// only while one of the standing animations plays.
bool IsIdleAnimation(int32_t anim)
{
    switch (anim)
    {
    case 0: case 3: case 4: case 5: case 6: case 7: case 57: case 58: return true;
    default: return false;
    }
}

} // namespace

const char* HudTextureFile(int32_t index)
{
    return index >= 0 && index < Player::kHudTextureCount ? kHudTextureNames[index] : nullptr;
}

Player::Player() : mCamera(new Camera())
{
    // Without the renderer (tools and logic tests) the slot keeps null
    // textures; the HUD draws nothing then.
    if (gResourceManager != nullptr)
    {
        for (int32_t i = 0; i < kHudIconCount; ++i)
        {
            mHudIcons[i] = new Texture();
            mHudIcons[i]->Load("Textures/" + std::to_string(i) + "_hud_icon.png");
        }
        LoadHudTextures();
    }
}

void Player::LoadHudTextures()
{
    if (gResourceManager == nullptr)
    {
        return;
    }
    mHudTextures[kHotDogTexture] = gResourceManager->LoadTexture(kHudTextureNames[kHotDogTexture], false, 0);
    for (int32_t i = 0; i < kHudTextureCount; ++i)
    {
        if (i != kHotDogTexture)
        {
            mHudTextures[i] = gResourceManager->LoadTexture(kHudTextureNames[i], false, 0);
        }
    }
}

void Player::SetController(int32_t index)
{
    if (index >= 0 && index <= 3)
    {
        mController = gInputManager != nullptr ? gInputManager->GetController(index) : nullptr;
        mControllerIndex = index;
    }
    else if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "bad controller index supplied. index==", index, "\n");
    }
    if (mController == nullptr && gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "no controller retrived");
    }
}

void Player::ResetForLevel()
{
    mLookOffset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (HeroSnapshot& snapshot : mSnapshots)
    {
        snapshot = HeroSnapshot{};
    }
    mSelectActive = 0;
    mSelectCursor = 0;
    for (int32_t& taken : mSelectTaken)
    {
        taken = 0;
    }
    mSelectCount = 0;
    mSelectNeeded = 1;
    mIdleTime = 0.0f;
    mZoomOutChannel = -1;
    mZoomInChannel = -1;
    mTitleChannel = -1;
    mInputBlock = 0.0f;
    mWaitJumpRelease = 0;
    mHintSoundVolume = 1.0f;
    // A zoom or a character-change request still running when the last level
    // was left must not reach into this one: a zoom timer above 0 would hold
    // the HUD faded and the camera off its start distance through the
    // intro, and a waiting change would turn the new hero unasked.
    mZoomTimer = 0.0f;
    mChangeQueued = 0.0f;
    mMessageCount = 0;
    for (std::string& line : mMessages)
    {
        line.clear();
    }
}

void Player::Update(float dt)
{
    mInputBlock = 0.0f;
    mThrowPathValid = 0;
    mThrowPower = 0.0f;
    GO_Character* hero = mCharacter;
    if (hero != nullptr && hero->mCarried != nullptr && hero->mCarryMode == 2)
    {
        ComputeThrowPath(hero->mCarried->mPosition, hero->mThrowSpeed * 0.05f, 0.999f);
    }
    if (mEnabled == 0)
    {
        return;
    }
    if (mController != nullptr)
    {
        if (mCharacter != nullptr)
        {
            mCharacter->ProbeGround(dt);
        }
        UpdateInput(dt);
    }
    if (mCharacter != nullptr)
    {
        if (mCharacter->mDead == 0)
        {
            mCharacter->UpdateCharacter(dt, 0);
        }
        UpdateMagicFullTimer(dt);
    }
    if (mCamera != nullptr && mInputIndex == 0)
    {
        mCamera->Update(dt, 0, 0);
    }
}

void Player::UpdateMagicFullTimer(float dt)
{
    // mCharacter may have changed hands in the update above.
    const float magic = mCharacter != nullptr ? mCharacter->mMagic : 0.0f;
    if (mMagicFullTimer >= 0.0f)
    {
        mMagicFullTimer += dt;
    }
    if (mPrevMagic < 100.0f && magic >= 100.0f)
    {
        mMagicFullTimer = 0.0f;
    }
    else if (magic < 100.0f)
    {
        mMagicFullTimer = -1.0f;
    }
    mPrevMagic = magic;
}

void Player::UpdateIdleTime(float dt)
{
    const GO_Character* hero = mCharacter;
    if (hero == nullptr)
    {
        return;
    }
    // Banana and pineapple have no start-up animations: their idle time
    // never counts, so the idle zoom and looks stay with the four heroes.
    if (hero->mType > 3 || !IsIdleAnimation(hero->GetCurrentAnim()))
    {
        mIdleTime = 0.0f;
        return;
    }
    const bool running = gRuleset == nullptr || gRuleset->mPauseState == 0;
    if (Vector3LengthScalar(hero->mVelocity) < 0.01f && running && mZoomTimer == 0.0f)
    {
        mIdleTime += dt;
    }
}

void Player::DrawCharacter(int32_t pass)
{
    if (mCharacter != nullptr)
    {
        mCharacter->DrawCharacter(pass, 0, 1.0f);
    }
}

void SwapPlayerCharacters(float lockSeconds)
{
    Player* first = gPlayers[0];
    Player* second = gPlayers[1];
    if (second == nullptr || first == nullptr)
    {
        return;
    }
    if (second->mCharacter == nullptr)
    {
        if (gLevel != nullptr && first->mCharacter != nullptr)
        {
            gLevel->mStartCharacter = first->mCharacter->mType;
        }
        return;
    }

    GO_Character* previous = first->mCharacter;
    for (int32_t slot = 0; slot + 1 < kPlayerCount; ++slot)
    {
        Player* next = gPlayers[slot + 1];
        if (gPlayers[slot] != nullptr)
        {
            gPlayers[slot]->mCharacter = next != nullptr ? next->mCharacter : nullptr;
        }
    }
    // The hero slot 0 let go of goes to the last active slot; with none it
    // is nobody's.
    bool given = false;
    for (int32_t slot = kPlayerCount - 1; slot >= 1 && !given; --slot)
    {
        if (gPlayers[slot] != nullptr && gPlayers[slot]->mActive != 0)
        {
            gPlayers[slot]->mCharacter = previous;
            given = true;
        }
    }

    GO_Character* hero = first->mCharacter;
    if (hero == nullptr)
    {
        return;
    }
    if (gLevel != nullptr)
    {
        gLevel->mStartCharacter = hero->mType;
    }
    if (first->mCamera != nullptr)
    {
        first->mCamera->mTarget = hero;
    }
    if (gLevel != nullptr && gLevel->mClock > 1.0f)
    {
        // The switch glow, written straight in: it pulses (mode 20) where a
        // StartGlow would fade.
        hero->mGlowAmount = 0.2f;
        hero->mGlowBase = 0.25f;
        hero->mGlowSpread = 0.07f;
        hero->mGlowMode = 20.0f;
        if (hero->mSpeedTimer <= 0.0f)
        {
            hero->mSpeedTimer = 0.15f;
        }
    }
    hero->mInputDelay = lockSeconds;
}
