#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// The tables the game and the menus share: the worlds' themes, the modes'
// colours and the award colours.
constexpr int32_t kWorldThemeCount = 30;
constexpr int32_t kModeColorCount = 5;

// Theme number of each global world id.
void FillWorldThemes(int32_t (&themes)[kWorldThemeCount]);
// The single-player mode colours (w = material).
void FillModeColors(Vector4 (&modes)[kModeColorCount]);
// Colour of an award: gold for status 4, silver for 3, bronze for anything else.
Vector4 StatusColor(int32_t status);
