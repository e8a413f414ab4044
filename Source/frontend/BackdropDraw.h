#pragma once

// The drawing steps the menu backdrop's layers share: every one is a no-op
// while no renderer runs, so the layers' own arithmetic (phases, scrolls,
// eased colours, tints) goes on without a window.

#include "core/math/Vector4.h"

#include <cstdint>

class Texture;
class UIPage;

namespace backdrop
{
// Shader slots of the backdrop, by their programs.
constexpr int32_t kVertexScreenColor = 28;
constexpr int32_t kVertexScreenMask = 25;
constexpr int32_t kPixelMasked = 39;
constexpr int32_t kPixelMaskedColor = 40;
constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kRegTint = 6;
constexpr int32_t kLevelList = 3;
constexpr int32_t kComicPage = 4;

bool CanDraw();
float WindowWidth();
float WindowHeight();
void PixelConstant(uint32_t reg, const Vector4& value);
// Both address modes of stages 0 to last.
void AddressModes(uint32_t last, uint32_t mode);
void StageTexture(uint32_t stage, Texture* texture);
// One alpha-blended four-cornered shape in window pixels through the
// per-corner program; each corner's w is its fade.
void Shape(const Vector4 (&corners)[4], const Vector4& colour, Texture* texture, float ua, float va, float ub,
           float vb, int32_t pixelShader);
// The page "back" returns to; null when none.
const UIPage* ParentOf(const UIPage* page);
// One easing step of value toward target at rate k per 1/60 s.
Vector4 Eased(const Vector4& value, const Vector4& target, float k);
} // namespace backdrop
