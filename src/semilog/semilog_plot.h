#pragma once

#include <optional>
#include <utility>

#include "case/case_record.h"
#include "plot/canvas.h"
#include "plot/markers.h"
#include "plot/rubber_band.h"
#include "semilog/plot_overlays.h"
#include "semilog/semilog_geometry.h"
#include "semilog/storage_plot.h"

// The semilog or superposition plot: the ordinate (pressure, m(p), or a rate-normalised change)
// against the semilog time value, each axis at its own scale. User scale x -20..110, y -15..65.
inline constexpr double kSemilogLeft = -20;

inline constexpr Rgb kTransientMarkerColour{0, 250, 0};
// The Cartesian transient marker is taken off by drawing it again in this colour.
inline constexpr Rgb kTransientEraseColour{250, 250, 250};

// The ordinate is a pressure change per unit rate: the flowing superposition plot, and the
// semilog plot of a flowing test with several rates.
bool rateNormalisedOrdinate(const CaseRecord& r);

// The plot's transform for the record's extents: 100 units over the x range, 60 over the y range;
// no usable scale (both scales 0) without two valid points that differ in x and in y. The x range
// of a shut-in test reaches down to 0, infinite shut-in; the y range takes in the ordinate given
// (p* of the line, where it is read).
SemilogScale semilogPlotScale(const CaseRecord& r, std::optional<double> ordinate = std::nullopt);

class SemilogPlot {
  public:
    // Draws the whole plot and forgets the overlays and the ordinate shown. A first end of the
    // straight line waits on for its second end while the scale stays the same; with a new scale
    // it is forgotten.
    void redraw(Canvas& canvas, const CaseRecord& r);
    // The y range takes in this ordinate (p* of the analysed line; none: the data's range). When
    // the scale changes the plot is drawn again with its overlays, the lines through the data
    // moved with it.
    void showOrdinate(Canvas& canvas, const CaseRecord& r, std::optional<double> ordinate);
    // The same plot on a surface of a new size, with the overlays and a half-picked line; a plain
    // redraw when the data no longer give the same scale.
    void refit(Canvas& canvas, const CaseRecord& r);
    // The data points again, as the plot drew them.
    void replotPoints(Canvas& canvas, const CaseRecord& r) const;

    // Straight-line picking. The second press draws the line (kept as an overlay) and returns
    // both ends. Nothing happens without a usable scale.
    std::optional<RubberBand::Line> pressLine(Canvas& canvas, PlotPoint at);
    bool move(Canvas& canvas, const CaseRecord& r, PlotPoint at);

    // The time window of a fitted line: the first press keeps its plot x, the second returns
    // both (as pressed). A redraw at another scale forgets a waiting first end.
    std::optional<std::pair<double, double>> pressWindow(double x);
    std::optional<double> windowStart() const { return windowStart_; }
    // A line through the data drawn in the pen colour and kept (the fitted line).
    void addDataLine(Canvas& canvas, PlotPoint a, PlotPoint b);

    bool usable() const { return scale_.usable(); }
    const SemilogScale& scale() const { return scale_; }
    const RubberBand& band() const { return band_; }
    PlotOverlays& overlays() { return overlays_; }

  private:
    void draw(Canvas& canvas, const CaseRecord& r);

    SemilogScale scale_;
    RubberBand band_;
    PlotOverlays overlays_;
    std::optional<double> windowStart_;
    std::optional<double> reading_;  // the ordinate the y range takes in
};

// The end of the transient picked on the Cartesian plot, where it applies (a flowing test with one
// rate period and a positive tEndTrans): line (xt, 31)-(xt, 39), "<-- Transient" at (xt - 14, 45).
std::optional<Marker> cartesianTransientMarker(const CaseRecord& r, const SemilogScale& s);
