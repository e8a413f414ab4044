#pragma once

// Driving the editor's pages in the whole game through a virtual pad: the
// pad's Back button is the editor toggle, A presses a row, B goes back, the
// D-pad walks the cursor (down and up) and steps values (right and left).

#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"

#include "support/GameInput.h"
#include "support/GameRun.h"

#include <SDL.h>

#include <string>

// One press and release of a pad button, then the frames the page's cursor
// delay asks before the next one counts.
inline void Tap(VirtualPad& pad, int button)
{
    pad.Button(button, true);
    RunGameFrames(1);
    pad.Button(button, false);
    RunGameFrames(8);
}

inline EditorPage* CurrentPage()
{
    return gEditor != nullptr ? gEditor->mCurrentPage : nullptr;
}

inline std::u16string CursorText()
{
    EditorPage* page = CurrentPage();
    const UIElement* row = page != nullptr ? page->CursorElement() : nullptr;
    return row != nullptr ? row->mText : std::u16string();
}

// Walks the current page's cursor to the row of the label, up or down,
// whichever way it lies; false when the page has no such row.
inline bool WalkTo(VirtualPad& pad, const std::u16string& label)
{
    for (int step = 0; step < 128; ++step)
    {
        EditorPage* page = CurrentPage();
        if (page == nullptr)
        {
            return false;
        }
        int target = -1;
        int cursor = -1;
        int index = 0;
        for (const UIElement* element : page->mElements)
        {
            target = element->mText == label && target < 0 ? index : target;
            cursor = element == page->CursorElement() ? index : cursor;
            ++index;
        }
        if (target < 0)
        {
            return false;
        }
        if (target == cursor)
        {
            return true;
        }
        Tap(pad, target > cursor ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
    }
    return CursorText() == label;
}

// The page's row of the label, or null.
template <typename Row = UIElement>
Row* RowOf(EditorPage* page, const std::u16string& label)
{
    if (page == nullptr)
    {
        return nullptr;
    }
    for (UIElement* element : page->mElements)
    {
        if (element->mText == label)
        {
            return dynamic_cast<Row*>(element);
        }
    }
    return nullptr;
}

// The page of the name opened from the main page: the main page opened by
// name (in a level the editor opens on the drawing page, which links to no
// other page), the cursor walked to the link and pressed.
inline bool OpenFromMain(VirtualPad& pad, const std::u16string& name)
{
    gEditor->OpenPage(u"Main");
    RunGameFrames(2);
    if (!WalkTo(pad, name))
    {
        return false;
    }
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    return CurrentPage() == gEditor->mPages[name];
}

inline std::string Narrow16(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}
