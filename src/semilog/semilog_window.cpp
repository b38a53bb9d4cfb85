#include "semilog/semilog_window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_geometry.h"
#include "semilog/semilog_plot.h"
#include "semilog/storage_plot.h"

namespace {

std::string hours(double t) {
    std::string s = numberText(t);
    if (!s.empty() && s.front() == ' ') {
        s.erase(0, 1);
    }
    return s + " h";
}

// The point's time as the window reads it: the plotted abscissa of the multirate flowing semilog
// plot is equivalent time in sorted order, so there the slot's own time is 10^x.
double windowTime(const CaseRecord& r, int i) {
    if (rateNormalisedOrdinate(r) && r.semiMode != 2) {
        return std::pow(10.0, r.xSemi[i]);
    }
    return r.tTest[i];
}

}  // namespace

Result<WindowLine> semilogWindowLine(const CaseRecord& r, double t1, double t2) {
    if (t1 > t2) {
        std::swap(t1, t2);
    }
    const SemilogScale scale = semilogPlotScale(r);
    if (!scale.usable()) {
        return Result<WindowLine>::failure(kTooFewDistinctPoints);
    }
    const std::optional<double> x1 = semilogTimeValue(r, t1);
    const std::optional<double> x2 = semilogTimeValue(r, t2);
    for (const auto& [x, t] : {std::pair{x1, t1}, std::pair{x2, t2}}) {
        if (!x) {
            return Result<WindowLine>::failure("No position on the semilog plot at " + hours(t) +
                                               ".");
        }
    }
    if (*x1 == *x2) {
        return Result<WindowLine>::failure("The window " + hours(t1) + " to " + hours(t2) +
                                           " has no width on the semilog plot.");
    }

    // Least squares in data units, centred on the means for accuracy.
    const int n = testPointCount(r);
    int count = 0;
    double sx = 0;
    double sy = 0;
    for (int i = 1; i <= n; ++i) {
        const double t = windowTime(r, i);
        if (r.semiValid[i] && t >= t1 && t <= t2) {
            ++count;
            sx += r.xSemi[i];
            sy += r.ySemi[i];
        }
    }
    const std::string window = "between " + hours(t1) + " and " + hours(t2);
    if (count < 2) {
        return Result<WindowLine>::failure("Fewer than two valid semilog points " + window +
                                           ": no straight line.");
    }
    const double xm = sx / count;
    const double ym = sy / count;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (int i = 1; i <= n; ++i) {
        const double t = windowTime(r, i);
        if (r.semiValid[i] && t >= t1 && t <= t2) {
            sxx += (r.xSemi[i] - xm) * (r.xSemi[i] - xm);
            sxy += (r.xSemi[i] - xm) * (r.ySemi[i] - ym);
            syy += (r.ySemi[i] - ym) * (r.ySemi[i] - ym);
        }
    }
    if (!(sxx > 0)) {
        return Result<WindowLine>::failure("The semilog points " + window +
                                           " share one abscissa: no straight line.");
    }
    const double slope = sxy / sxx;
    const PlotPoint start{scale.xOf(*x1), scale.yOf(ym + slope * (*x1 - xm))};
    const PlotPoint end{scale.xOf(*x2), scale.yOf(ym + slope * (*x2 - xm))};
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y)) {
        return Result<WindowLine>::failure("No straight line " + window + ".");
    }
    const double correlation = syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
    return Result<WindowLine>::success({SemilogLine{start, end, scale}, count, correlation});
}

std::optional<double> windowTimeAt(const CaseRecord& r, const SemilogScale& s, double x) {
    if (!s.usable() || !std::isfinite(x)) {
        return std::nullopt;
    }
    if (rateNormalisedOrdinate(r) && r.semiMode != 2) {
        const double t = std::pow(10.0, s.timeValueOf(x));
        return std::isfinite(t) && t > 0 ? std::optional<double>(t) : std::nullopt;
    }
    return semilogXToTime(r, s, x);
}

std::vector<std::string> windowFitLines(const WindowLine& fit) {
    return {"Points Fitted =" + formatPicture(fit.points, "####"),
            "Correlation Coefficient =" + formatPicture(fit.correlation, "#.######")};
}

Result<FractureLines> linearFlowWindowLines(const CaseRecord& r, double t1, double t2) {
    const WindowPoints w = windowPoints(r, FlowRegime::Linear, t1, t2);
    const std::string window = "between " + hours(std::min(t1, t2)) + " and " +
                               hours(std::max(t1, t2)) + " on the linear-flow plot";
    const std::size_t n = w.x.size();
    if (n < 2) {
        return Result<FractureLines>::failure("Fewer than two test points " + window +
                                              ": no straight line.");
    }
    double xm = 0;
    double ym = 0;
    for (std::size_t i = 0; i < n; ++i) {
        xm += w.x[i];
        ym += w.y[i];
    }
    xm /= static_cast<double>(n);
    ym /= static_cast<double>(n);
    double sxx = 0;
    double sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (w.x[i] - xm) * (w.x[i] - xm);
        sxy += (w.x[i] - xm) * (w.y[i] - ym);
    }
    if (!(sxx > 0)) {
        return Result<FractureLines>::failure("The test points " + window +
                                              " share one time: no straight line.");
    }
    const double slope = sxy / sxx;
    const double intercept = ym - slope * xm;
    if (!(slope != 0) || !std::isfinite(slope) || !std::isfinite(intercept)) {
        return Result<FractureLines>::failure("The line " + window + " is flat: no slope.");
    }
    FractureLines lines;
    lines.linSlope = std::abs(slope);
    lines.linIntercept = intercept;
    return Result<FractureLines>::success(lines);
}
