#include "players/Player.h"

#include "characters/GO_Character.h"

// The character-select screen, the throw preview and the HUD draw nothing yet.
void Player::UpdateCharacterSelect(float)
{
}

void Player::BeginCharacterSelect()
{
}

void Player::RenderCharacterSelect()
{
}

void Player::DrawThrowPath()
{
}

void Player::RenderHud()
{
}
