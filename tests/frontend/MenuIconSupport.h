#pragma once

// What the menu icon tests read of the running front end: pages by their
// id, the icon button of an entry, and the pictures the icons were drawn
// into, read back from the graphics card.

#include "frontend/UI.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace menu_icons
{
// One texel as read back: rows of the picture from its top.
struct Texel
{
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture
{
public:
    explicit Picture(const Texture* texture)
    {
        if (texture != nullptr && texture->ReadPixelsRGBA8(mRgba))
        {
            mWidth = texture->mWidth;
            mHeight = texture->mHeight;
        }
    }
    bool Read() const { return mWidth > 0 && mRgba.size() == static_cast<size_t>(mWidth * mHeight * 4); }
    // x, y from the picture's top left as the parts were laid out: a target
    // keeps its rows bottom first.
    Texel At(int x, int y) const
    {
        Texel t;
        if (!Read() || x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        {
            return t;
        }
        const size_t i = (static_cast<size_t>(mHeight - 1 - y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 4;
        t.r = mRgba[i];
        t.g = mRgba[i + 1];
        t.b = mRgba[i + 2];
        t.a = mRgba[i + 3];
        return t;
    }
    // A file picture keeps its rows top first.
    Texel FileAt(int x, int y) const { return At(x, mHeight - 1 - y); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Opaque(int alpha = 128) const
    {
        int n = 0;
        for (size_t i = 3; i < mRgba.size(); i += 4)
        {
            n += mRgba[i] >= alpha ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<uint8_t> mRgba;
    int mWidth = 0;
    int mHeight = 0;
};

inline int ColourDistance(const Texel& a, const Texel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Fills a texture with an opaque colour, as a picture drawn into it before
// would leave it; the bound target and clear colour are given back.
inline void FillOpaque(Texture* texture, float r, float g, float b)
{
    Texture* bound = gShaderPipe->mTargets[0];
    GLfloat previous[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    gGX.SetRenderTarget(0, texture);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
    gGX.SetRenderTarget(0, bound);
    // The driver may still be clearing when the texture is read back.
    glFinish();
}

// The button an entry's icon was built on: the one button at that position
// of the page with an icon kind, or null.
inline UIButton* IconButton(UIPage& page, int32_t position)
{
    UIButton* found = nullptr;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        UIButton* b = page.mButtons[i];
        if (b != nullptr && b->mItemIndex == position && b->mIconKind != 0)
        {
            found = b;
        }
    }
    return found;
}

// Buttons at that position of the page (box, frame, picture).
inline int32_t ButtonsAt(const UIPage& page, int32_t position)
{
    int32_t n = 0;
    for (int32_t i = 0; i < page.mButtonCount; ++i)
    {
        n += page.mButtons[i] != nullptr && page.mButtons[i]->mItemIndex == position ? 1 : 0;
    }
    return n;
}
} // namespace menu_icons
