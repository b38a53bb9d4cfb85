#pragma once

#include <string_view>

#include "plot/canvas.h"

// A short vertical segment at plot x between two y values in the marker's colour, with an
// optional text written in that colour at (x - textOffset, textY); the pen is black afterwards.
// Both are kept inside the plot frame: the segment cut at its edges (none of it beyond the
// frame's ends), the text moved inward.
struct Marker {
    double x = 0;
    double yLow = 0;
    double yHigh = 0;
    Rgb colour;
    std::string_view text;
    double textOffset = 0;
    double textY = 0;
};

void drawMarker(Canvas& canvas, const Marker& marker);
