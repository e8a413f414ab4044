/*
 * Grabs the window's back buffer at two named steps of the frame trace and counts the pixels that
 * differ between the grabs. The constructor installs a static hook, which finds its object through
 * gActive. The first step fills under and empties over, the second fills over. ChangedInside
 * checks with Complete that both grabs fit the picture's size before it compares pixels.
 */
#include "PagesCapture.h"

#include "game/StateGame.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{
PagesCapture* gActive = nullptr;
// A box's faint edge or a fade's first steps change a channel by a few
// levels; what counts as drawn is a change a player sees.
constexpr int kChangedLevels = 24;

int Channel(uint32_t pixel, int index)
{
    return static_cast<int>((pixel >> (8 * index)) & 0xFFu);
}
} // namespace

bool PagesPicture::Complete() const
{
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    return size > 0 && under.size() == size && over.size() == size;
}

bool PagesPicture::Changed(int32_t x, int32_t y) const
{
    // Stored rows run from the bottom: in a window 600 high, row 0 from the top is stored row 599.
    // Nothing is checked here, so the picture must be complete and the point inside it.
    const size_t at = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    int most = 0;
    // Alpha is left out, and a difference of exactly 24 does not count yet.
    for (int c = 0; c < 3; ++c)
    {
        const int d = std::abs(Channel(under[at], c) - Channel(over[at], c));
        most = d > most ? d : most;
    }
    return most > kChangedLevels;
}

int64_t PagesPicture::ChangedInside(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    if (!Complete())
    {
        return 0;
    }
    // The clamping keeps Changed inside the buffers; a rectangle wholly outside the window gives
    // 0.
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > width ? width : right;
    bottom = bottom > height ? height : bottom;
    int64_t changed = 0;
    for (int32_t y = top; y < bottom; ++y)
    {
        for (int32_t x = left; x < right; ++x)
        {
            changed += Changed(x, y) ? 1 : 0;
        }
    }
    return changed;
}

PagesCapture::PagesCapture(const char* before, const char* after)
    : mBefore(before), mAfter(after), mPreviousHook(gFrameTraceHook)
{
    gActive = this;
    gFrameTraceHook = &PagesCapture::OnStep;
}

PagesCapture::~PagesCapture()
{
    gFrameTraceHook = mPreviousHook;
    gActive = nullptr;
}

void PagesCapture::OnStep(const char* step)
{
    if (gActive == nullptr)
    {
        return;
    }
    if (std::strcmp(step, gActive->mBefore) == 0)
    {
        gActive->Read(gActive->mPicture.under);
        // An older frame's second grab must not pair with this first one, so the picture is
        // incomplete until the second step comes.
        gActive->mPicture.over.clear();
    }
    else if (std::strcmp(step, gActive->mAfter) == 0 && !gActive->mPicture.under.empty())
    {
        gActive->Read(gActive->mPicture.over);
    }
    if (gActive->mPreviousHook != nullptr)
    {
        gActive->mPreviousHook(step);
    }
}

void PagesCapture::Read(std::vector<uint32_t>& pixels)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr)
    {
        pixels.clear();
        return;
    }
    SDL_GL_GetDrawableSize(window, &mPicture.width, &mPicture.height);
    pixels.resize(static_cast<size_t>(mPicture.width) * static_cast<size_t>(mPicture.height));
    // The game's own read binding and buffer are put back, so the frame
    // goes on exactly as it would without the capture.
    GLint readFramebuffer = 0;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read buffer belongs to the bound framebuffer, so it is asked for after binding 0 and put
    // back before the game's own framebuffer returns.
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, mPicture.width, mPicture.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}
