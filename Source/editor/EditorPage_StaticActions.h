/*
 * Names the input action numbers of the drawing page, so that its input code can ask for an action
 * by purpose; the values must agree with the input system's numbering.
 */
#pragma once

#include "core/input/Controller.h"

// The input actions the drawing page reads of controller 0.
namespace StaticPageAction
{
constexpr InputAction kStickUp = 0;
constexpr InputAction kDpadUp = 15;
constexpr InputAction kDpadDown = 16;
constexpr InputAction kDpadLeft = 17;
constexpr InputAction kDpadRight = 18;
// BendLastSegment holds a curve's end still with its own constant of the same value, so a change
// here does not reach it.
constexpr InputAction kModifier = 19;
constexpr InputAction kRightStickUpFar = 29;
constexpr InputAction kRightStickDownFar = 30;
constexpr InputAction kDraw = 33;
constexpr InputAction kClear = 34;
constexpr InputAction kRemove = 35;
constexpr InputAction kFileMenu = 36;
constexpr InputAction kDuplicate = 37;
constexpr InputAction kFrontTexture = 38;
constexpr InputAction kGrab = 39;
constexpr InputAction kRightStickRight = 41;
constexpr InputAction kRightStickLeft = 42;
constexpr InputAction kRightStickDown = 43;
constexpr InputAction kRightStickUp = 44;
} // namespace StaticPageAction
