#include "players/Player.h"

#include "characters/GO_Character.h"
#include "render/Camera.h"
#include "world/Level.h"

#include <cmath>

Player* gPlayers[kPlayerCount] = {};

Player::Player() : mCamera(new Camera())
{
}

void Player::SetController(int32_t index)
{
    mControllerIndex = index;
}

void Player::ResetForLevel()
{
    mMessageCount = 0;
    for (std::string& line : mMessages)
    {
        line.clear();
    }
}

void Player::Update(float dt)
{
    // The player's input and HUD step comes with the players' own work; its
    // character runs its frame, and the player's camera follows it.
    if (mCharacter != nullptr && mCharacter->mDead == 0)
    {
        RunOrStand(dt);
        mCharacter->UpdateCharacter(dt, 0);
    }
    if (mCamera != nullptr && mActive > 0 && mCharacter != nullptr)
    {
        mCamera->Update(dt, 0, 0);
    }
}

void Player::RunOrStand(float dt)
{
    GO_Character* hero = mCharacter;
    if (hero == nullptr)
    {
        return;
    }
    const Vector4 input = hero->mMoveInput;
    const bool moving = std::sqrt(input.x * input.x + input.y * input.y + input.z * input.z) > 0.1f;
    if (moving && hero->mSwimState == 0 && hero->mFlightTimer <= 0.0f && hero->mHasJetpack <= 0.0f &&
        hero->mSpecialState == 0)
    {
        if (hero->mHoldingRope == 0 && hero->mClingState == 0)
        {
            hero->MoveOnGround(input, dt, 1.0f);
        }
    }
    else if (hero->mOnGround != 0 && hero->mClingState == 0 && hero->mReattachDelay <= 0.0f &&
             hero->mHoldingRope == 0)
    {
        if (hero->mCarrying == 0)
        {
            hero->UpdateStandAnimation(dt);
        }
        else
        {
            hero->PlayAnimation(19, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
    }
}

void SwapPlayerCharacters(float /*lockSeconds*/)
{
    Player* first = gPlayers[0];
    Player* second = gPlayers[1];
    if (first == nullptr || second == nullptr)
    {
        return;
    }
    if (second->mCharacter == nullptr)
    {
        // Nobody to swap with: player 0's hero is the one the level starts with.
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
    // The hero player 0 let go of goes to the last player taking part, if any.
    for (int32_t slot = kPlayerCount - 1; slot >= 1; --slot)
    {
        if (gPlayers[slot] != nullptr && gPlayers[slot]->mActive != 0)
        {
            gPlayers[slot]->mCharacter = previous;
            break;
        }
    }

    GO_Character* hero = first->mCharacter;
    if (gLevel != nullptr && hero != nullptr)
    {
        gLevel->mStartCharacter = hero->mType;
    }
    if (first->mCamera != nullptr)
    {
        first->mCamera->mTarget = hero;
    }
    // The switch glow and speed boost (due only once the level has run a
    // second) and the new hero's input lock come with swap play.
}
