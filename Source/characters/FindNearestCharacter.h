#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GO_Character;

// Kinds for FindNearestCharacter.
constexpr int32_t kFindAnyCharacter = 0;
constexpr int32_t kFindPlayerCharacter = 1;
constexpr int32_t kFindEnemyCharacter = 2;

// The character closest to the segment p-q among those in front of q (seen
// from q toward p) and within its hit radius; null when none qualifies. A
// non-zero scale also rejects characters whose squared distance from p times
// scale is 100 or more.
GO_Character* FindNearestCharacter(Vector4 p, Vector4 q, int32_t kind, GO_Character* skip, float scale);
