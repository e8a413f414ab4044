#pragma once

// What the menu scene's off-screen passes share: the formats and shader
// registers they use, the screen target they draw into and hand back, the
// editor's camera they borrow, and the clearing of the top-left corner of
// the window-sized target that the morph steps draw in and copy out of.

#include <cstdint>

class Camera;
class Texture;

namespace scene_pass
{
constexpr int32_t kFormatRGBA8 = 21;
// Pixel registers.
constexpr uint32_t kRegAmbient = 3;
constexpr uint32_t kRegTexInfo = 180;
constexpr uint32_t kRegRenderInfo2 = 181;
constexpr uint32_t kRegRenderInfo = 182;

// A window and its GL context run: targets can be made and drawn into.
bool HasRenderer();
// The window-sized screen target the front end's frame is drawn into.
Texture* MainScreenTarget();
// The editor's off-screen camera; null until the editor exists.
Camera* OffscreenCamera();
// Limits drawing to the top-left w x h of the bound window-sized target.
void ScissorTopLeft(int32_t w, int32_t h);
// Clears the top-left w x h of the bound window-sized target.
void ClearTopLeft(int32_t w, int32_t h);
} // namespace scene_pass
