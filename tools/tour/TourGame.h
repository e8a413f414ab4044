#pragma once

// The running game as the tour drives it: its own clock moving at 60 frames
// a second of game time, keys through the injectable input source, the
// production frame, and the window read back as that frame presented it.

#include "core/input/InputSource.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tour
{
// A window picture as read back: RGBA bytes per pixel, the bottom row first.
struct WindowImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

class TourGame
{
public:
    // Puts the clock and the input source in, starts the game and runs its
    // first frame. False when the start failed (logged).
    bool Boot();
    void Shutdown();

    // One production frame, a sixtieth of a second after the last. False
    // once the loop ended.
    bool Frame();
    // Frames until done() holds after one, at most limit; the frames run,
    // or limit + 1 when it never held.
    int32_t FramesUntil(int32_t limit, const std::function<bool()>& done);
    // One frame, read back as it was presented.
    WindowImage CaptureFrame();
    // Wall-clock milliseconds the last Frame took.
    double LastFrameMilliseconds() const { return mLastFrameMs; }
    // The frames run since the boot.
    uint64_t Frames() const { return mFrames; }

    // Keys (SDL scancodes) down for the next frames until released.
    void SetKeys(std::initializer_list<int> scancodes);
    void ReleaseKeys();
    // A key down for one frame, then up.
    void TapKey(int scancode);
    // A key down for one frame, then up, then frames until the menus take
    // input again (no transition, and the key repeat passed).
    void PressMenuKey(int scancode);

    bool InGame() const;
    bool InFrontEnd() const;
    bool Running() const { return mRunning; }

    TestInputSource mKeys;

private:
    uint64_t mFrames = 0;
    double mLastFrameMs = 0.0;
    bool mRunning = false;
};
} // namespace tour
