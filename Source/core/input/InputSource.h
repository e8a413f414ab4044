#pragma once

#include <cstdint>

// Number of entries of a keyboard state array, indexed by SDL scancode.
constexpr int kKeyCount = 512;

// Mouse button masks as SDL reports them.
constexpr uint32_t kMouseLeftMask = 1;
constexpr uint32_t kMouseMiddleMask = 2;
constexpr uint32_t kMouseRightMask = 4;

// Where the keyboard and mouse state come from. The game reads SDL's device
// state; tests and whole-game runs put their own source in its place.
class InputSource
{
public:
    virtual ~InputSource() = default;

    // Lets the device layer take in pending window-system events.
    virtual void PumpEvents() = 0;
    // kKeyCount entries, non-zero while that scancode is down.
    virtual const uint8_t* GetKeyboardState() = 0;
    // Pointer position in window pixels; returns the button mask.
    virtual uint32_t GetMouseState(int* x, int* y) = 0;
};

// SDL's keyboard and mouse state.
class SdlInputSource : public InputSource
{
public:
    void PumpEvents() override;
    const uint8_t* GetKeyboardState() override;
    uint32_t GetMouseState(int* x, int* y) override;

private:
    uint8_t mNoKeys[kKeyCount] = {};
};

// Keys and mouse set by hand.
class TestInputSource : public InputSource
{
public:
    void PumpEvents() override {}
    const uint8_t* GetKeyboardState() override { return mKeys; }
    uint32_t GetMouseState(int* x, int* y) override;

    // scancode is an SDL_Scancode; values outside the table are ignored.
    void SetKey(int scancode, bool down);
    void SetMouse(int x, int y, uint32_t buttons);
    // Every key and button up, pointer unchanged.
    void ReleaseAll();

private:
    uint8_t mKeys[kKeyCount] = {};
    int mMouseX = 0;
    int mMouseY = 0;
    uint32_t mMouseButtons = 0;
};

// The source the input manager reads. Null puts SDL's back.
void SetInputSource(InputSource* source);
InputSource* GetInputSource();
