#pragma once

#include <cstdint>

// Button bits of PadState::mButtons (the XInput layout).
constexpr uint16_t kPadDpadUp = 0x0001;
constexpr uint16_t kPadDpadDown = 0x0002;
constexpr uint16_t kPadDpadLeft = 0x0004;
constexpr uint16_t kPadDpadRight = 0x0008;
constexpr uint16_t kPadStart = 0x0010;
constexpr uint16_t kPadBack = 0x0020;
constexpr uint16_t kPadLeftThumb = 0x0040;
constexpr uint16_t kPadRightThumb = 0x0080;
constexpr uint16_t kPadLeftShoulder = 0x0100;
constexpr uint16_t kPadRightShoulder = 0x0200;
constexpr uint16_t kPadA = 0x1000;
constexpr uint16_t kPadB = 0x2000;
constexpr uint16_t kPadX = 0x4000;
constexpr uint16_t kPadY = 0x8000;

// A trigger counts as pulled above this value (of 255).
constexpr uint8_t kTriggerThreshold = 30;

// What one controller reads this frame, whether it came from a game pad or
// from the keyboard and mouse.
struct PadState
{
    uint8_t mLeftTrigger = 0;  // 0..255
    uint8_t mRightTrigger = 0; // 0..255
    // About -1..1; x positive to the right, y positive upwards.
    float mLeftX = 0.0f;
    float mLeftY = 0.0f;
    float mRightX = 0.0f;
    float mRightY = 0.0f;
    uint16_t mButtons = 0;
    uint8_t mLeftTriggerHeld = 0;  // above the threshold at the last update
    uint8_t mRightTriggerHeld = 0;
    uint8_t mLeftTriggerPressed = 0; // above it now and not at the update before
    uint8_t mRightTriggerPressed = 0;
    int32_t mControllerIndex = 0;
};
