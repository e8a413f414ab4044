/*
 * Routes keyboard and mouse reads through one replaceable source, which is SDL's until another is
 * set. The current source is held as a plain pointer and never deleted here, so a replacement must
 * outlive its use. SDL refreshes its state while pumping events, so PumpEvents comes before the
 * reads.
 */
#include "core/input/InputSource.h"

#include <SDL.h>

#include <cstring>

namespace
{
SdlInputSource gSdlInputSource;
InputSource* gInputSource = &gSdlInputSource;
} // namespace

void SdlInputSource::PumpEvents()
{
    SDL_PumpEvents();
}

const uint8_t* SdlInputSource::GetKeyboardState()
{
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    // Callers index the whole table; an SDL with a shorter one (or none yet)
    // reads as no key down.
    if (keys == nullptr || count < kKeyCount)
    {
        return mNoKeys;
    }
    // SDL owns this table, so callers must not free it.
    return keys;
}

uint32_t SdlInputSource::GetMouseState(int* x, int* y)
{
    return SDL_GetMouseState(x, y);
}

uint32_t TestInputSource::GetMouseState(int* x, int* y)
{
    // As with SDL, null skips a coordinate.
    if (x != nullptr)
    {
        *x = mMouseX;
    }
    if (y != nullptr)
    {
        *y = mMouseY;
    }
    return mMouseButtons;
}

void TestInputSource::SetKey(int scancode, bool down)
{
    if (scancode >= 0 && scancode < kKeyCount)
    {
        mKeys[scancode] = down ? 1 : 0;
    }
}

void TestInputSource::SetMouse(int x, int y, uint32_t buttons)
{
    mMouseX = x;
    mMouseY = y;
    mMouseButtons = buttons;
}

void TestInputSource::ReleaseAll()
{
    std::memset(mKeys, 0, sizeof(mKeys));
    mMouseButtons = 0;
}

void SetInputSource(InputSource* source)
{
    gInputSource = source != nullptr ? source : &gSdlInputSource;
}

InputSource* GetInputSource()
{
    return gInputSource;
}
