#pragma once

// What the menu icon tests read of the running front end: pages by their
// id, the icon button of an entry, and the pictures the icons were drawn
// into, read back from the graphics card.

#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/Texture.h"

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

// Opaque texels of a picture near a colour.
inline int32_t TexelsNear(const Picture& picture, const Texel& colour, int tolerance)
{
    int32_t n = 0;
    for (int y = 0; y < picture.Height(); ++y)
    {
        for (int x = 0; x < picture.Width(); ++x)
        {
            const Texel t = picture.At(x, y);
            n += t.a > 200 && ColourDistance(t, colour) <= tolerance ? 1 : 0;
        }
    }
    return n;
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
