#pragma once

#include <optional>
#include <set>
#include <vector>

#include "case/case_record.h"
#include "model/model_response.h"
#include "plot/canvas.h"
#include "plot/rubber_band.h"
#include "semilog/semilog_geometry.h"

// The three plots of the model screen: the log-log plot and the semilog (or superposition) plot
// of the analysis screens, drawn from the same plot data by the same code, with the model's
// curves over the data; and the pressure history with the rate history as steps in a strip
// below. Test points left out of the fit are drawn hollow.

namespace modelcolours {
inline constexpr Rgb kPressureLine{0, 0, 0};      // the model's pressure change and pressure
inline constexpr Rgb kDerivativeLine{150, 0, 0};  // the model's derivative
inline constexpr Rgb kRate{0, 130, 0};            // the rate steps
}  // namespace modelcolours

// User scale of the history plot, the Cartesian plot's: x -20..110, y -10..70, upward. The
// pressure panel lies over y 24..60, the rate strip over y 0..14, both 100 wide.
inline constexpr double kHistoryLeft = -20;
inline constexpr double kHistoryTop = 70;
inline constexpr double kHistoryWidth = 130;
inline constexpr double kHistoryHeight = -80;
inline constexpr double kPanelBottom = 24;
inline constexpr double kPanelTop = 60;
inline constexpr double kStripTop = 14;

// A curve in a plot's quantities, in order of time.
struct ModelCurve {
    std::vector<double> x, y;
};

// The model's curves in the quantities the plots draw: log10 of equivalent time against log10 of
// the pressure change and of its derivative, the semilog time value against the ordinate, and
// history time (hours since the start of the first rate period) against the plotted value.
struct ModelCurves {
    ModelCurve pressure;
    ModelCurve derivative;
    ModelCurve semilog;
    ModelCurve history;
};
ModelCurves modelCurves(const ModelResponse& response);

// Hours since the start of the first rate period of test time t: a shut-in test starts at the end
// of the rate history.
double historyTime(const CaseRecord& r, double t);

struct HistoryScale {
    double tMin = 0;
    double xScale = 0;  // plot units per hour
    double pMin = 0;
    double yScale = 0;  // panel units (0..60) per psi or m(p) unit
    double qMax = 0;    // the largest rate by its size
    bool usable() const { return xScale > 0 && yScale > 0; }
};

enum class ModelPlot { LogLog, Semilog, History };

struct ModelPlotScales {
    LogLogScale loglog;
    SemilogScale semilog;
    HistoryScale history;
};

// What the plots draw: the case's prepared plot data, its slots, the points left out (1-based
// test points) and the model's curves (none before the first Generate).
struct ModelPlotInput {
    const CaseRecord* data = nullptr;
    const PointSlots* positions = nullptr;
    const std::set<int>* excluded = nullptr;
    const ModelCurves* model = nullptr;
};

// Each draws its whole plot and returns its scale (unusable when the data give none).
LogLogScale drawModelLogLog(Canvas& canvas, const ModelPlotInput& in);
SemilogScale drawModelSemilog(Canvas& canvas, const ModelPlotInput& in);
HistoryScale drawModelHistory(Canvas& canvas, const ModelPlotInput& in);

// Test point i on a plot, in the user units of its surface (the pressure-change point on the
// log-log plot); none where the point is not drawn there.
std::optional<PlotPoint> testPointOnPlot(ModelPlot plot, const ModelPlotInput& in,
                                         const ModelPlotScales& scales, int i);

// The test point nearest to a press on a plot, within `tolerance` plot units; none otherwise.
std::optional<int> testPointNear(ModelPlot plot, const ModelPlotInput& in,
                                 const ModelPlotScales& scales, PlotPoint at,
                                 double tolerance = 2.5);
