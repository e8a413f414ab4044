#pragma once

#include "core/math/Vector4.h"

// The colours every subsystem shares (r, g, b, a). Constant-initialised, so
// they hold their values before any start-up code runs.
inline constexpr Vector4 COLOR_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 COLOR_RED{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vector4 COLOR_YELLOW{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Vector4 COLOR_ORANGE{1.0f, 0.7f, 0.3f, 1.0f};
inline constexpr Vector4 COLOR_GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Vector4 COLOR_BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Vector4 COLOR_MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Vector4 COLOR_BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vector4 COLOR_LIGHTBLUE{0.6f, 0.6f, 1.0f, 1.0f};
inline constexpr Vector4 COLOR_PINK{1.0f, 0.6f, 0.6f, 1.0f};
inline constexpr Vector4 COLOR_WHITE2{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 COLOR_CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 COLOR_LIGHTGREY{0.75f, 0.75f, 0.75f, 1.0f};
inline constexpr Vector4 COLOR_GREY{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Vector4 COLOR_DARKGREY{0.25f, 0.25f, 0.25f, 1.0f};
