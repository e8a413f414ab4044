#pragma once

#include "characters/GO_Character.h"

#include <cstdint>

// What the climbing files share: the move states they play and test, and
// what one climbing step keeps between its parts.
namespace CharacterClimb
{
constexpr int32_t kAnimJumpUp = 9;
constexpr int32_t kAnimUnderhangHang = 23;
constexpr int32_t kAnimWallClimb = 24;
constexpr int32_t kAnimLedgeHang = 25;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimSlideClimb = 30;

constexpr int32_t kClingCeiling = 1;
constexpr int32_t kClingWall = 2;

// Facing angles: -pi/2 faces +x, +pi/2 faces -x.
constexpr float kHalfPi = 1.5707964f;
} // namespace CharacterClimb

struct GO_Character::ClimbStep
{
    float mStep = 0.0f;       // how far the hands move along the surface this frame
    bool mNewAttach = false;  // the cling point was taken afresh this frame
    bool mWallChosen = false; // the two front probes found a wall to hold
    bool mAIFoothold = false; // a computer-controlled climber found footing below instead
    bool mTurned = false;     // the character turned round on an overhanging wall
};
