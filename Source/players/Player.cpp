#include "players/Player.h"

Player* gPlayers[kPlayerCount] = {};

Player::Player() = default;

void Player::SetController(int32_t index)
{
    mControllerIndex = index;
}
