#pragma once

// The window as it stood just before the front end drew its pages and just
// after, in one frame. The pixels the pages changed are what their boxes
// drew, whatever the backdrop behind them shows: a box drawn small or not at
// all changes few pixels, however busy the sky and rays around it are.

#include <cstdint>
#include <vector>

struct PagesPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> under; // before the pages, rows from the bottom
    std::vector<uint32_t> over;  // after the pages, before the colour filter
    bool Complete() const;
    // Pixels inside the rectangle (rows counted from the top of the window,
    // as the game's screen rectangles are) that the pages changed by more
    // than a faint blend would.
    int64_t ChangedInside(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // The same for one pixel (rows from the top), inside the picture.
    bool Changed(int32_t x, int32_t y) const;
};

// Reads the window at the front end's page steps of the frames run while it
// is alive, or at two other steps of the frame trace (the window as it stood
// when the first was reached and when the second was). Only one at a time;
// it puts back whatever frame hook was set.
class PagesCapture
{
public:
    PagesCapture(const char* before = "UI::RenderPages", const char* after = "UI::RenderColourFilter");
    ~PagesCapture();
    PagesCapture(const PagesCapture&) = delete;
    PagesCapture& operator=(const PagesCapture&) = delete;

    // The last frame that drew its pages; incomplete when none did.
    const PagesPicture& Last() const { return mPicture; }

private:
    static void OnStep(const char* step);
    void Read(std::vector<uint32_t>& pixels);

    PagesPicture mPicture;
    const char* mBefore;
    const char* mAfter;
    void (*mPreviousHook)(const char*) = nullptr;
};
