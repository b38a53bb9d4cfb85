#pragma once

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
// - gas in pseudopressure (fluidCode 0) without a positive Tres and gasGravity has no m(p):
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
