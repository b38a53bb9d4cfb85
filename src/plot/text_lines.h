#pragma once

#include <string>
#include <vector>

#include "plot/canvas.h"

// Wraps a line at blanks so that it fits the width; a word longer than the width stays whole.
std::vector<std::string> wrapLine(const Canvas& canvas, const std::string& line, double width);

// Writes the lines from the top left, `margin` in from each side of an area `width` wide, each
// wrapped to fit and 1.25 text heights apart. The canvas is not cleared.
void writeWrappedLines(Canvas& canvas, const std::vector<std::string>& lines, double width,
                       double margin);
