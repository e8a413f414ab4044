#pragma once

// What one drawing call put out, read through the pipe's screen-rectangle
// observer and the text manager's own queue: the call runs with the texts
// queued (not drawn at once) and the queue emptied before and after it.

#include "render/ShaderPipe.h"
#include "render/TextManager.h"

#include <functional>
#include <string>
#include <vector>

struct DrawnPass
{
    std::vector<ScreenRectRecord> quads;
    std::vector<TextEntry> texts;
    // Four-cornered screen shapes and world quads, in their order.
    std::vector<ScreenQuadRecord> shapes;

    // The rectangles drawn with texture, in their order.
    std::vector<ScreenRectRecord> With(const Texture* texture) const;
    // The first text queued with exactly these characters; null when none.
    const TextEntry* Text(const std::u16string& text) const;
};

DrawnPass CaptureDrawing(const std::function<void()>& draw);
