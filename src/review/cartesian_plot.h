#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/case_record.h"
#include "plot/canvas.h"
#include "plot/markers.h"
#include "plot/rubber_band.h"

// The Cartesian plot of the test data: the plotted value (pressure, or m(p) in 1e6 psi^2/cp for
// gas in pseudopressure) against elapsed time on linear axes, with the end-of-transient and
// start-of-pseudo-steady-state markers and the pseudo-steady-state line that gives the drainage
// radius. Time starts at 0 on the axis line; the plotted value starts at pMin.

// User scale of the surface: x from -20 to 110, y from -10 to 70, upward.
inline constexpr double kCartesianLeft = -20;
inline constexpr double kCartesianTop = 70;
inline constexpr double kCartesianWidth = 130;
inline constexpr double kCartesianHeight = -80;

inline constexpr Rgb kTransientColour{0, 250, 0};
inline constexpr Rgb kPssColour{140, 0, 140};

// Written in the frame instead of ticks and points when the scale cannot be set.
inline constexpr const char* kTooFewPointsText = "Too few distinct points to plot";

// Plotted value of test point i (1-based).
double cartesianValue(const CaseRecord& r, int i);

// What a press on the plot does, from the current text of the options list.
enum class CartesianOption { None, EndOfTransient, StartPss, PssLine, Redraw };
CartesianOption cartesianOption(std::string_view optionText);

// The result of a finished pseudo-steady-state line: the radius when the inputs allow one, and
// the line for the results area either way.
struct DrainageRadius {
    std::optional<double> radius;  // ft
    std::string line;
};

// From the line's slope in data units (psi/h, or 1e6 psi^2/cp per hour); no slope means the two
// ends had the same time. Pore volume 0.0418 q B / (|m| ct) bbl, area 5.615 Vp / (h phi) ft^2,
// radius sqrt(A / pi). The rate counts by its size, so an injection rate entered as negative
// still gives a radius; zero or negative Bo, ct, h or phi give no radius.
// For gas in pseudopressure (FluidCode::GasPseudopressure) the slope is first turned into a
// pressure decline at the pressure whose m(p) is lineMean (the mean of the line's two ends, 1e6
// psi^2/cp), and B is the gas FVF there (RVB/MCF for a rate in MCF/day); Bo is not read, the gas
// gravity and the reservoir temperature are needed instead.
DrainageRadius drainageRadius(const CaseRecord& r, std::optional<double> slope, double lineMean);

class CartesianPlot {
  public:
    // Draws the whole plot and stores the plotted range in pMin and pMax; forgets a half-picked
    // line, whose first end belonged to the old scale.
    void redraw(Canvas& canvas, CaseRecord& r);

    // The same plot on a surface of a new size (a window resize, or the layout of a printout):
    // markers, finished lines and a half-picked line come back, as they are in plot units. When
    // the data no longer give the same scale this is a plain redraw.
    void refit(Canvas& canvas, CaseRecord& r);

    // The data points again, as the plot drew them; nothing when the plot has no scale.
    void replotPoints(Canvas& canvas, const CaseRecord& r) const;

    // A press in plot units. Markers store tEndTrans (hours) or pPss; the second end of a line
    // stores reCart when it can be computed. Returns the results-area line after a finished
    // line, nothing otherwise. Without a usable scale a press does nothing.
    std::optional<DrainageRadius> press(Canvas& canvas, CaseRecord& r, CartesianOption option,
                                        PlotPoint at);

    // Rubber band between the first and the second end of the line. Returns whether it drew.
    bool move(Canvas& canvas, const CaseRecord& r, PlotPoint at);

    bool usable() const { return xScale_ > 0 && yScale_ > 0; }
    double xScale() const { return xScale_; }  // plot units per hour
    double yScale() const { return yScale_; }  // plot units per unit of the plotted value
    double pMin() const { return pMin_; }      // the plotted value at the foot of the frame
    const RubberBand& band() const { return band_; }

  private:
    // A marker, or a finished straight line (marker.text empty, from a to b in marker.colour).
    struct Overlay {
        Marker marker;
        PlotPoint a;
        PlotPoint b;
        bool line = false;
    };
    void drawOverlay(Canvas& canvas, const Overlay& o) const;
    void addMarker(Canvas& canvas, const Marker& marker);

    double xScale_ = 0;
    double yScale_ = 0;
    double pMin_ = 0;
    RubberBand band_;
    std::vector<Overlay> overlays_;  // drawn since the last redraw
};
