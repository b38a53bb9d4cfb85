#pragma once

#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"
#include "semilog/semilog_results.h"

// A semilog straight line chosen by a time window instead of two clicks: the least-squares line
// through the valid points of the semilog or superposition plot whose time lies in [t1, t2]
// (hours; either order), ending at the semilog positions of t1 and t2, in the plot units of the
// plot the record's extents give. The time of a point is its elapsed time, except on the
// semilog plot of a flowing test with several rates, whose axis is equivalent time.
struct WindowLine {
    SemilogLine line;
    int points = 0;          // the points fitted
    double correlation = 0;  // of the fitted points' abscissae and ordinates; 0 when level
};

// The error says why there is no line: no plot scale, a time without a semilog position, fewer
// than two valid points in the window, or points that all share one abscissa.
Result<WindowLine> semilogWindowLine(const CaseRecord& r, double t1, double t2);

// The time the window reads at a plot x of the semilog plot of the record's extents (scale s):
// the elapsed time, or the equivalent time on the semilog plot of a flowing test with several
// rates; none where the plot gives no time.
std::optional<double> windowTimeAt(const CaseRecord& r, const SemilogScale& s, double x);

// The result lines of the fit: how many points it took and their correlation coefficient.
std::vector<std::string> windowFitLines(const WindowLine& fit);

// The linear-flow line chosen by a time window instead of two clicks: the least-squares line
// through the points the linear-flow plot of that window shows (strictly inside (t1, t2) hours,
// either order), as its slope and zero-time intercept; the bilinear values stay 0. The error
// says why there is no line: fewer than two points, points that share one time, or a flat line.
Result<FractureLines> linearFlowWindowLines(const CaseRecord& r, double t1, double t2);
