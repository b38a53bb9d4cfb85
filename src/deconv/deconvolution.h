#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"

// Pressure-rate deconvolution: the pressure response of the well to one constant rate over the
// whole test, from every period of a multirate test at once (von Schroeter, Hollaender and
// Gringarten 2004). The unknown is z(sigma) = ln(d pu / d ln t), sigma = ln t, on nodes evenly
// spaced in sigma and linear between them; pu is the integral of exp(z) over sigma (below the
// first node the response is taken as pure storage, pu proportional to t); the pressures are
// rebuilt by superposing pu over the rate history, and the misfit plus a curvature penalty on z
// is minimised by nonlinear least squares.
//
// Periods are numbered 1.. as the rate history's; a shut-in test adds its shut-in as the period
// after the last one, which holds its points. A flowing test whose pressures are recorded in
// every period (zero-rate periods among them) is taken as it is.

enum class DeconvolutionStop { Converged, IterationLimit, Cancelled, Failed };

// "converged", "iteration limit", "cancelled", "failed".
std::string deconvolutionStopName(DeconvolutionStop s);

struct DeconvolutionOptions {
    // The periods whose pressures enter the misfit (1-based); empty, every period with points.
    // One period alone, with the rates held as given, is Levitan's (2005) form.
    std::vector<int> periods;
    // The curvature weight in pressure units (psi, or m(p) units); unset, a multiple of the
    // noise read from the data.
    std::optional<double> weight;
    // Fit the initial pressure; a shut-in test always fits it (its pInit is the flowing pressure
    // at shut-in, which enters the misfit as a point).
    bool fitPi = false;
    // Hold the rates as recorded. Otherwise, with points of several periods in the misfit, every
    // rate but a shut-in's is corrected within a penalty that grows with the correction (von
    // Schroeter et al.): a rate known a few percent off no longer bends the response. The
    // points of one period alone always hold them.
    bool fixRates = false;
    // The rate the response is scaled to; unset, the last non-zero rate of the history.
    std::optional<double> referenceRate;
    double nodesPerCycle = 10;
    int maxIterations = 200;
    // After each iteration, with its number and the cost; false stops the search, which then
    // returns the last iterate as cancelled.
    std::function<bool(int iteration, double cost)> progress;
};

struct DeconvolutionResult {
    // The response at the nodes: hours, and pressure change and its derivative d dp / d ln t at
    // the reference rate (psi, or m(p) units).
    std::vector<double> time, dp, derivative;
    double referenceRate = 0;
    // Each period's rate as the deconvolution took it (corrected where ratesFitted).
    std::vector<double> rates;
    bool ratesFitted = false;
    // Every test point: hours from the start of the first period, its period, the measured and
    // the rebuilt pressure, and whether it entered the misfit.
    std::vector<double> historyTime, measured, rebuilt;
    std::vector<int> period;
    std::vector<bool> inMisfit;
    double rms = 0;  // over the points of the misfit
    double pi = 0;   // the initial pressure used (fitted or given)
    bool piFitted = false;
    double weight = 0;     // the curvature weight used
    double noise = 0;      // the noise read from the data, pressure units
    double roughness = 0;  // root mean square of the second derivative of z over the nodes
    int points = 0;        // in the misfit
    int iterations = 0;
    bool converged = false;
    DeconvolutionStop stop = DeconvolutionStop::Failed;
    std::string message;  // the solver's, when it failed
};

// The deconvolution, or why there is none: fewer than two rate periods ("Deconvolution needs a
// test of several rate periods."), a multiphase case, no points in the periods asked for, a
// period that does not exist, a history with no rate.
Result<DeconvolutionResult> deconvolve(const CaseRecord& r, const DeconvolutionOptions& options);

// The number of periods deconvolve counts in the case (the shut-in of a shut-in test included).
int deconvolutionPeriods(const CaseRecord& r);

// The L-curve: misfit against roughness over a few weights, each a full deconvolution.
struct LCurvePoint {
    double weight = 0;
    double rms = 0;
    double roughness = 0;
    bool converged = false;
};
struct LCurve {
    std::vector<LCurvePoint> points;
    // The weight at the corner (the point farthest from the chord of the curve in log-log).
    double suggested = 0;
};
// Weights unset: the default weight times 1/10, 1/3, 1, 3 and 10.
Result<LCurve> lCurve(const CaseRecord& r, const DeconvolutionOptions& options,
                      std::vector<double> weights = {});

// Levitan's check: each of two periods deconvolved alone (rates as given), their derivatives
// compared where both periods reach (from the later of the two first nodes to the earlier of
// the two last nodes, both ends at least 3 nodes in). Responses of the same reservoir agree;
// a rate or a period that does not fit the others makes them differ.
struct Consistency {
    int periodA = 0, periodB = 0;
    double from = 0, to = 0;    // hours, the span compared
    double maxDifference = 0;   // largest |dA - dB| / ((dA + dB) / 2) over the span
    double meanDifference = 0;  // its mean over A's nodes in the span
    double tolerance = 0.025;   // the mean difference above which they differ
    bool differ = false;
    DeconvolutionResult a, b;
};
Result<Consistency> compareDeconvolutions(const CaseRecord& r, int periodA, int periodB,
                                          const DeconvolutionOptions& options = {});

// The chosen period's own data on the log-log plot, scaled as the deconvolved response is: the
// pressure change from the period's start over the elapsed time since then, per unit of the
// period's rate change times the reference rate, and its Bourdet derivative on the superposition
// time of the periods before (spacing in log cycles). A reference rate of 0 is the last non-zero
// rate. Empty for a period without points, without a rate change, or without a pressure at its
// start.
struct PeriodResponse {
    std::vector<double> elapsed, dp;  // hours, pressure units
    std::vector<double> derivativeElapsed, derivative;
    int period = 0;
};
PeriodResponse periodResponse(const CaseRecord& r, int period, double referenceRate,
                              double spacing = 0.2);
