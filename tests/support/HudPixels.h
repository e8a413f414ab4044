#pragma once

#include <cstdint>
#include <vector>

// Reading the HUD off the window: pixels by their place on screen and the
// colours of the HUD's own pictures.

// The window pixel at (x, y) from the top left, bytes r, g, b, a in memory.
uint32_t ScreenPixel(const std::vector<uint32_t>& pixels, float x, float yFromTop);
// Channel 0 red, 1 green, 2 blue of a window pixel.
int PixelChannel(uint32_t pixel, int channel);
// Whether every colour channel of the two differs by at most the tolerance.
bool PixelNear(uint32_t pixel, const int rgb[3], int tolerance);
// The colour of a HUD texture's picture (Player::mHudTextures order) at the
// texel u, v (parts of its width and height).
void HudPictureColour(int32_t texture, float u, float v, int rgb[3]);
// Whether slot 0's panel (at x 40, 192 pixels square) shows the portrait of
// the hero type in its middle, at full strength.
bool PanelShowsPortrait(const std::vector<uint32_t>& pixels, int32_t heroType);
// Whether the window pixel at (x, y) from the top left shows, at full
// strength, the portrait's texel that slot 0's panel lays there (or one of
// its eight neighbours: the panel draws the picture at three quarters of
// its size).
bool PanelShowsPortraitAt(const std::vector<uint32_t>& pixels, int32_t heroType, float x, float yFromTop);
