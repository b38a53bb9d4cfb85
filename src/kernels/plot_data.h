#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "case/case_record.h"

// Plot data of the analysis screens: equivalent time, pressure change and derivative for the
// log-log plots, abscissa and ordinate of the semilog or superposition plot, and the extents.
//
// Domain rule. A point whose value would need the logarithm (or a fractional power) of a value
// that is not positive, a division by zero, or a time outside the rate history keeps its slot
// but is invalid: its flag is 0 (llValid for tEq, dp, logTeq, logDp; semiValid for xSemi, ySemi)
// and each of those arrays holds 0 in its slot. An invalid point takes no part in the sort, in the
// derivative (partners are searched among valid points only) or in any extent, and plots do not
// draw it. Valid points have flag 1 and finite values, so NaN and infinity never reach an array
// or an extent. The cases:
// - elapsed time 0 (or below): invalid on the log-log plot, and on the semilog plot wherever its
//   abscissa takes a logarithm of it;
// - pressure equal to pInit or to the period's reference pressure (dp = 0): invalid on the
//   log-log plot, and on the semilog plot where that plot shows dp;
// - a zero rate change in the multirate method (consecutive rates equal): the points of that
//   period are invalid on the log-log plot; a zero rate that divides a superposition value:
//   invalid on that plot;
// - in the multirate method, a point at or before 0 or beyond the end of the rate history:
//   invalid on the log-log plot;
// - in the multirate method, an equivalent time that is not finite (a rate period of zero or
//   negative duration) makes the whole method fall back, as one below 1e-6 h does;
// - in the flowing superposition, a point at or before 1e-5 h, which gets no term: invalid;
// - semilog of a flowing test without a rate history, and superposition without one: invalid;
// - gas in pseudopressure (FluidCode::GasPseudopressure) without a positive Tres and gasGravity has
// no m(p):
//   every point is invalid on both plots.
// The derivative arrays logTDer, logDer (1..nDer) hold only computed points. In the multirate
// method the log-log arrays are sorted by tEq with the valid points first; otherwise slot i is
// test point i. When no point is valid the extents keep their start values.

// Recomputes every derived array and extent from the record: m(p) first for gas in
// pseudopressure, then the log-log data, the semilog or superposition values by semiMode
// (2 = superposition, anything else = semilog) and the extents.
void preparePlotData(CaseRecord& r);

// What the analysis list does before it opens a screen, and an analysis screen when it finds
// another case open: semiMode by the rate history (1 with at most one rate period, else 2), then
// preparePlotData.
void prepareForAnalysis(CaseRecord& r);

// Recomputes tCum, tEq, dp, their logarithms and the derivative with spacing derivSpacing, and
// lowers llYMin to the smallest logDer. The other extents are left as they are.
void buildLogLogData(CaseRecord& r);

// One point of a derivative series: where its point sits in the input arrays (0-based) and
// d(dp)/d ln t there, in the unit of dp; always positive and finite.
struct DerivativePoint {
    std::size_t index = 0;
    double value = 0;
};

// Bourdet derivative d(dp)/d ln t of any series, the one buildLogLogData draws on the log-log
// plots: a case's points or a model's curve.
// - t: elapsed or equivalent times, hours (any time unit gives the same derivative); ascending,
//   repeated times allowed.
// - dp: pressure changes at those times in psi, m(p) units or per unit rate; the derivative
//   carries the same unit.
// - spacing: the least distance to a partner in log10 cycles of t (log10 taken as ln / ln 10),
//   typically 0.1..0.5.
// For a point i the left partner k is the nearest earlier point at least spacing away and at
// another time, the right partner r the nearest such later point; the slopes to them in ln t are
// weighted by the log distance to the other partner:
//   der = wL (dp[i] - dp[k]) / ln(t[i] / t[k]) + wR (dp[r] - dp[i]) / ln(t[r] / t[i]),
//   wL = (x[r] - x[i]) / (x[r] - x[k]), wR = (x[i] - x[k]) / (x[r] - x[k]), x = log10 t.
// A point without a left partner gets no derivative; the first one with a left but without a
// right partner ends the series. A derivative that is not positive and finite (a falling or flat
// dp) is left out. A point whose t is not positive and finite or whose dp is not finite takes no
// part at all, neither as a point nor as a partner. A spacing of 0 or below takes any other time as
// far enough; a NaN spacing gives no derivative. Arrays of different lengths are read to the
// shorter one.
// Cost: linear in the number of points for ascending times. Times out of order get the same rules
// (nearest in array order), found by walking from each point, which costs up to the square.
std::vector<DerivativePoint> bourdetDerivative(std::span<const double> t,
                                               std::span<const double> dp, double spacing);
