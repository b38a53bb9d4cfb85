#pragma once

#include "case/case_record.h"
#include "plot/canvas.h"
#include "plot/rubber_band.h"
#include "semilog/semilog_plot.h"
#include "semilog/semilog_results.h"

// The marks of an analysed straight line on the semilog plot, as the screen and the report show
// them: the results' markers (end of transient, radius) and the line drawn on to infinite shut-in
// where p* is marked. The y range first takes in p*; the line's ends (plot units) move with it.
// Marks of an earlier analysis are taken off first.
void markSemilogResults(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r,
                        const SemilogResults& results, PlotPoint& start, PlotPoint& end);
