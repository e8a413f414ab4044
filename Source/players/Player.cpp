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

void Player::Update(float)
{
    // The player's input and HUD step comes with the players' own work.
}
