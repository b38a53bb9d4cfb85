#pragma once

#include "case/case_record.h"
#include "plot/canvas.h"
#include "semilog/plot_overlays.h"
#include "semilog/semilog_geometry.h"

// The storage (log-log) plot: pressure change (blue) and derivative (red) against equivalent
// time, both axes in log cycles at one scale. User scale x -25..105, y -15..65, upward.
inline constexpr double kStorageLeft = -25;
inline constexpr double kAnalysisPlotTop = 65;
inline constexpr double kAnalysisPlotWidth = 130;
inline constexpr double kAnalysisPlotHeight = -80;

// Written in the frame instead of ticks and points when the data give no scale.
inline constexpr const char* kTooFewDistinctPoints = "Too few distinct points to plot";

class StoragePlot {
  public:
    // Draws the whole plot and stores its scale in llScale (0 when there is none); forgets the
    // overlays.
    void redraw(Canvas& canvas, CaseRecord& r);
    // The same plot on a surface of a new size, overlays included; a plain redraw when the data
    // no longer give the same scale.
    void refit(Canvas& canvas, CaseRecord& r);

    bool usable() const { return scale_.usable(); }
    const LogLogScale& scale() const { return scale_; }
    PlotOverlays& overlays() { return overlays_; }

  private:
    LogLogScale scale_;
    PlotOverlays overlays_;
};
