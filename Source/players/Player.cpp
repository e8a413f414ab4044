#include "players/Player.h"

#include "render/Camera.h"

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
    // The player's input and HUD step comes with the players' own work; the
    // player's camera follows its character meanwhile.
    if (mCamera != nullptr && mActive > 0 && mCharacter != nullptr)
    {
        mCamera->Update(dt, 0, 0);
    }
}
