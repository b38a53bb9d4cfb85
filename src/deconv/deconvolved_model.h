#pragma once

#include <vector>

#include "case/case_record.h"
#include "case/result.h"
#include "deconv/deconvolution.h"
#include "model/model.h"

// A model matched to the deconvolved response. That response is the pressure change of one
// drawdown at the reference rate, so it is written as such a drawdown: a model's response on it
// is the model's constant-rate response, and a fit on its log-log plot matches the model to the
// deconvolved pressure change and derivative by the same rules as any drawdown.

// The drawdown: the case's well, reservoir and fluid, one period at the reference rate out to
// the last node, a test point at each node whose pressure change is finite and above 0, at pi
// less the change (pi the deconvolution's, raised where needed to keep every pressure above 0).
// A gas in pseudopressure has its response in m(p): the pressures are those whose m(p) is m(pi)
// less the change. Refused: no response, a change beyond m(pi).
Result<CaseRecord> deconvolvedDrawdown(const CaseRecord& r, const DeconvolutionResult& d);

// The model's pressure change and derivative d dp / d ln t on the drawdown, at `points` times
// evenly spaced in log time over the drawdown's test points; or why the model gives none.
struct ConstantRateCurve {
    std::vector<double> time, dp, derivative;  // hours, psi
};
Result<ConstantRateCurve> constantRateCurve(const CaseRecord& drawdown, const Model& m,
                                            int points = 120);
