/*
 * Steps the game one frame at a time on a made-up clock, with keys from mKeys and failures told on
 * stderr. Boot has to come first, since Frame does nothing until mRunning is set. Waits, captures
 * and key taps all go through Frame, so the frame count and the clock move together. The game is
 * given a pointer to mKeys, so the object must stay in place until Shutdown has taken it out.
 */
#include "TourGame.h"

#include "core/files/Log.h"
#include "game/Game.h"
#include "game/State.h"
#include "game/StateManager.h"
#include "frontend/UI.h"
#include "render/Render.h"
#include "render/RenderException.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace tour
{
namespace
{
uint64_t gTourTicks = 5000;

// The tour's clock, read by the game through its tick source.
uint64_t TourClock()
{
    return gTourTicks;
}

// A failed start is told on the terminal: a message box would wait for a
// click that never comes.
void ReportOnTerminal(const std::string& text)
{
    std::fprintf(stderr, "tour: the game did not start: %s\n", text.c_str());
}
} // namespace

bool TourGame::Boot()
{
    gTickSource = TourClock;
    gStartupFailureReporter = ReportOnTerminal;
    SetInputSource(&mKeys);
    try
    {
        GameStartup();
    }
    catch (const char* text)
    {
        ReportOnTerminal(text);
        return false;
    }
    catch (const RenderException& error)
    {
        ReportOnTerminal(error.GetMessage());
        return false;
    }
    catch (const ShaderException& error)
    {
        ReportOnTerminal(error.GetMessage());
        return false;
    }
    // The window events of start-up are not a player's.
    SDL_PumpEvents();
    // The pump has just moved what the system still held into SDL's queue; a flush without it
    // would let those events turn up in later frames.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mRunning = true;
    return Frame();
}

void TourGame::Shutdown()
{
    mKeys.ReleaseAll();
    GameShutdown();
    // Taken out only after GameShutdown, so that input read while closing down still has its
    // source.
    SetInputSource(nullptr);
    mRunning = false;
}

bool TourGame::Frame()
{
    if (!mRunning)
    {
        return false;
    }
    // 16, 17, 17 milliseconds: three frames make 50, so sixty make a second.
    ++mFrames;
    // Worked out from the frame count, not added up, so rounding never builds up: frame 1 gives
    // 5016, frame 2 gives 5033, frame 60 exactly 6000.
    gTourTicks = 5000 + (mFrames * 1000) / 60;
    const auto start = std::chrono::steady_clock::now();
    mRunning = GameRunFrame();
    mLastFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return mRunning;
}

// done() is asked only after a frame, so one that already holds still costs a frame. A loop that
// ended also gives limit + 1; Running() tells the two apart.
int32_t TourGame::FramesUntil(int32_t limit, const std::function<bool()>& done)
{
    for (int32_t frame = 1; frame <= limit; ++frame)
    {
        if (!Frame())
        {
            return limit + 1;
        }
        if (done())
        {
            return frame;
        }
    }
    return limit + 1;
}

WindowImage TourGame::CaptureFrame()
{
    WindowImage image;
    Render::Instance()->CaptureNextFrame(&image.pixels);
    Frame();
    // The pixels belong to a local, so the renderer must not be left with their address.
    Render::Instance()->CaptureNextFrame(nullptr);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window != nullptr)
    {
        SDL_GL_GetDrawableSize(window, &image.width, &image.height);
    }
    if (static_cast<size_t>(image.width) * static_cast<size_t>(image.height) != image.pixels.size())
    {
        image = WindowImage{};
    }
    return image;
}

void TourGame::SetKeys(std::initializer_list<int> scancodes)
{
    // The new keys replace the held ones; an empty list lets everything go.
    mKeys.ReleaseAll();
    for (int scancode : scancodes)
    {
        mKeys.SetKey(scancode, true);
    }
}

void TourGame::ReleaseKeys()
{
    mKeys.ReleaseAll();
}

void TourGame::TapKey(int scancode)
{
    SetKeys({scancode});
    Frame();
    ReleaseKeys();
}

void TourGame::PressMenuKey(int scancode)
{
    TapKey(scancode);
    FramesUntil(120, [] { return gUI->mPreviousPage == nullptr; });
    // The menus' key repeat waits 0.22 s between steps, 0.4 s on comic pages.
    for (int i = 0; i < 26; ++i)
    {
        // 26 frames are about 0.433 s of game time, just past the longer wait.
        Frame();
    }
}

bool TourGame::InGame() const
{
    return gStateManager != nullptr && gStateManager->mCurrent == gStateManager->GetState(kStateGame);
}

bool TourGame::InFrontEnd() const
{
    return gStateManager != nullptr && gStateManager->mCurrent == gStateManager->GetState(kStateFrontEnd);
}
} // namespace tour
