#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "case/result.h"
#include "model/laplace_model.h"
#include "model/model.h"

// Least-squares regression of a model on the case's test points: the free parameters are moved
// (in a transformed form that keeps them physical) until the model's pressures match the data.

// History: the pressures of every test point (psia, or m(p)). LogLog: log10 of the pressure
// change and of the derivative, equally weighted, at the points that have a derivative, the
// model's prepared for the plots by the same rules as the data.
enum class FitTarget { History, LogLog };

enum class FitStop { Converged, IterationLimit, Cancelled, AtBound, Failed };

// "converged", "iteration limit", "cancelled", "at a bound", "failed".
std::string fitStopName(FitStop s);

struct FitOptions {
    // The parameters to fit, by their command-line names; every other one stays as given.
    std::vector<std::string> free;
    FitTarget target = FitTarget::History;
    // Test times (hours) the points must lie in, both ends included; unset, every point.
    std::optional<double> windowStart, windowEnd;
    // Test points (1-based) left out one by one.
    std::vector<int> excluded;
    // A Cauchy loss of this scale (psi, m(p) units, or log cycles on the log-log target) on each
    // residual; unset, plain squares.
    std::optional<double> robustScale;
    int maxIterations = 100;
    // More than 1: the first start and starts - 1 more from a Latin hypercube (fixed seed) around
    // it in the search variables; the converged fit of the lowest cost is kept.
    int starts = 1;
    // After each iteration, with its number and the cost (half the sum of squared residuals);
    // false stops the fit, which then returns the last parameters as not converged.
    std::function<bool(int iteration, double cost)> progress;
    InversionChoice inversion;
};

struct FittedParameter {
    std::string name;
    double value = 0;
    // The 95 % confidence interval in the parameter's own unit; a fixed parameter has its value
    // at both ends, a fit that did not converge (or whose covariance is singular) none.
    std::optional<double> low, high;
    bool free = false;
};

struct FitResult {
    Model model;
    // Every parameter of the model kind, pi only where it was given or fitted.
    std::vector<FittedParameter> parameters;
    // Between the free parameters (of their transformed forms), in the order of `free` below;
    // empty where the covariance could not be had.
    std::vector<std::string> freeNames;
    std::vector<std::vector<double>> correlation;
    double rms = 0;               // in rmsUnit
    std::string rmsUnit = "psi";  // "psi", "m(p) units" or (the log-log target) "log cycles"
    int points = 0;
    int iterations = 0;
    int evaluations = 0;  // model responses computed, those of the derivatives included
    double seconds = 0;
    bool converged = false;
    FitStop stop = FitStop::Failed;
    std::string boundParameter;  // which parameter, for FitStop::AtBound
    std::string note;            // why intervals are missing, when they are
    int starts = 1;              // starts run; the result is that of the best
};

// The fit from the starting model `start`, or the message why there is nothing to fit (no free
// parameter, an unknown or fixed-only name, fewer points than free parameters, a flat record, a
// case the model refuses). On the log-log target pi is refused as a free parameter: pressure
// changes do not depend on it.
Result<FitResult> fitModel(const CaseRecord& r, const Model& start, const FitOptions& options);
