#pragma once

#include "deconv/deconvolution.h"

class Canvas;

// The deconvolved response (lines: pressure change blue, derivative red) over a period's own
// data (points in the same colours) on log-log axes, hours against psi at the reference rate.
void drawDeconvolutionLogLog(Canvas& canvas, const DeconvolutionResult& d,
                             const PeriodResponse& period);

// The measured pressures (points, grey where a period was left out of the misfit) against the
// rebuilt history (red line), hours from the start of the first period.
void drawDeconvolutionHistory(Canvas& canvas, const DeconvolutionResult& d);
