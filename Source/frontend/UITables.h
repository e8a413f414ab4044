#pragma once

#include "core/math/Vector4.h"
#include "world/SelectionTables.h"

#include <cstdint>

// The front end's fixed tables and layout constants. Nothing here needs a
// window or a GL context.

// Menu key repeat (also the level-end page's input) and the launch fly-in.
extern const float kInputRepeatDelay;
extern const float kLaunchDuration;
// Derived from the key repeat: page transitions take two repeats, the
// selection slide one.
extern const float kPageTransitionTime;
extern const float kSlideTime;

extern const Vector4 kMenuTextColor;
extern const Vector4 kMenuTextShade;
// Added to the score text colour of entries keyed "score_players" and
// "score_mode"; two constants that happen to be equal.
extern const Vector4 kPlayersScoreTint;
extern const Vector4 kModeScoreTint;
extern const Vector4 kStatusColor;
// Copied into gTextStyle before button texts, small texts and titles are made.
extern const Vector4 kTextStyleButton;
extern const Vector4 kTextStyleSmall;
extern const Vector4 kTextStyleTitle;
// Stacked page elements: element k lies at kPageTextDepth + k x kPageRowSpacing.
extern const float kPageRowSpacing;
extern const float kPageTextDepth;

// The point screen-anchored buttons are first placed at, and the size of
// level boxes and their preview images.
extern const float gMenuOriginX;
extern const float gMenuOriginY;
extern const float gLevelImageSize;
// Half width and depth range of the area the menu enemies walk in.
extern const float gMenuWalkHalfWidth;
extern const float gMenuWalkDepth;

// The renderer's build-time switch that keeps the names of textures that are
// not front-end textures; with it off the menus' ground draws the UI's own
// ground pictures (loaded only then) instead of the material pictures.
constexpr bool kKeepTextureNames = true;

constexpr int32_t kResultColorCount = 5;
constexpr int32_t kSceneLightCount = 10;
// Menu entry colours by [player setting + 1][mode + 1][entry].
constexpr int32_t kItemColorPlayers = 6;
constexpr int32_t kItemColorModes = 6;
constexpr int32_t kItemColorEntries = 20;

using ItemColorTable = Vector4[kItemColorPlayers][kItemColorModes][kItemColorEntries];

void FillWorldThemes(int32_t (&themes)[kWorldThemeCount]);
// Every menu entry's colour and material from the mode colours, derived
// shadings last.
void FillItemColors(ItemColorTable& items, const Vector4 (&modes)[kModeColorCount]);
void FillResultColors(Vector4 (&results)[kResultColorCount]);
// The three menu-scene light directions (normalised, w 0), the rest zero.
void FillSceneLightTargets(Vector4 (&targets)[kSceneLightCount]);
