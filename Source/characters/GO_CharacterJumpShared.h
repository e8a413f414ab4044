#pragma once

#include <cstdint>

// What the jump, kick-off and ledge code share: the move states and types
// it names and its sounds, which it plays without a position.
namespace CharacterJump
{
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimRun = 1;
constexpr int32_t kAnimJumpStart = 8;
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimJumpDown = 10;
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kAnimStompLand = 13;
constexpr int32_t kAnimKickOff = 14;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimSwimTop = 46;
constexpr int32_t kAnimSwimDive = 47;

constexpr int32_t kTypeCoconut = 0;
constexpr int32_t kTypeKiwi = 1;
constexpr int32_t kTypeCherry = 2;
constexpr int32_t kTypeCarrot = 3;

// Facing angles: -pi/2 faces +x, +pi/2 faces -x.
constexpr float kHalfPi = 1.5707964f;

void PlayJumpSound(int32_t id, float volume);
} // namespace CharacterJump
