#pragma once

// The window pictures of the tour: what they show in figures, and the PNG
// files of the sheet.

#include "Tour.h"
#include "TourGame.h"

#include <string>

namespace tour
{
// Magenta share and colour count of the picture; differing from the
// previous picture (of another page) when more than one pixel in a
// thousand differs. An empty previous picture counts as different.
PixelFigures MeasurePixels(const WindowImage& image, const WindowImage& previous);

// Writes the picture as "<stem>.png" and a quarter-size "<stem>_thumb.png"
// into the out folder; the entry names them relative to it. Nothing is
// written (and the file names stay empty) when the options say so or the
// picture is empty.
Picture SavePicture(const Options& options, const WindowImage& image, const std::string& stem,
                    const std::string& label);
} // namespace tour
