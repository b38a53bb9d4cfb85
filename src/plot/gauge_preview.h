#pragma once

#include "case/gauge_import.h"
#include "plot/canvas.h"

// A small Cartesian plot of imported points before they enter the case: pressure against the
// time since the start of the test, on the Cartesian plot's scale (x -20 .. 110, y -10 .. 70),
// time from 0 and pressure from its smallest value on the axis lines.
void drawGaugePreview(Canvas& canvas, const GaugePoints& points);

inline constexpr const char* kNoPreviewText = "No points after the start of the test";
