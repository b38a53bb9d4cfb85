#pragma once

#include "deconv/deconvolution.h"
#include "deconv/deconvolved_model.h"

class Canvas;

// The deconvolved response (lines: pressure change blue, derivative red) over a period's own
// data (points in the same colours) on log-log axes, hours against psi at the reference rate
// (m(p) units for a gas in pseudopressure); with a model, its pressure change and derivative as
// thin black lines, inside the frame.
void drawDeconvolutionLogLog(Canvas& canvas, const DeconvolutionResult& d,
                             const PeriodResponse& period, bool pseudopressure,
                             const ConstantRateCurve* model = nullptr);

// The measured pressures (points, grey where a period was left out of the misfit) against the
// rebuilt history (red line), hours from the start of the first period.
void drawDeconvolutionHistory(Canvas& canvas, const DeconvolutionResult& d);
