#pragma once

// Where the HUD's passes look into their pictures, so that the pictures
// drawn over others leave those places clear.
namespace HudPictureLayout
{
// The panel's health bar: the fill's texture runs from u 0 to
// 0.1953125 + 0.609375 x health, under a frame of the same width, so the
// frame's window between these two u shows the health; left of it the
// fill's stub of an empty bar lies under the frame's cap.
constexpr float kPanelWindowLeft = 0.1953125f;
constexpr float kPanelWindowRight = 0.1953125f + 0.609375f;
constexpr int kPanelBarWidth = 256;
constexpr int kPanelBarHeight = 32;
constexpr int kPanelBarRim = 4; // the frame's rim above and below the window, in rows

// The magic bar stands upright (32 x 64 of the panel's 256) and fills from
// the bottom; its glow lies over it while the magic is full.
constexpr int kMagicBarWidth = 32;
constexpr int kMagicBarHeight = 64;

// The bars under characters: the fill's u runs to 0.2 + 0.6 x magic (0.21 +
// 0.58 x health) and the end marker walks the same span, so the frame's
// window lies between these two u. The marker stands 4.5 to 12.5 of the
// bar's 18 units high and the magic bar hangs 9 units under the health bar:
// each bar's strip is the band of rows [kStripTop, kStripBottom) of the
// picture, so the two strips lie one under the other without covering.
constexpr float kBarWindowLeft = 0.2f;
constexpr float kBarWindowRight = 0.8f;
constexpr int kBarWidth = 128;
constexpr int kBarHeight = 16;
constexpr int kStripTop = 4;
constexpr int kStripBottom = 12;
constexpr int kMarkerSide = 16;

// The portrait's shine: a gloss along the rim and a highlight in the upper
// left; the middle of the portrait stays clear within this part of the
// picture's half side.
constexpr int kShineSide = 128;
constexpr float kShineClearRadius = 0.6f;
} // namespace HudPictureLayout
