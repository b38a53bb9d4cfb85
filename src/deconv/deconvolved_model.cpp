#include "deconv/deconvolved_model.h"

#include <algorithm>
#include <cmath>

#include "model/laplace_model.h"
#include "model/model_response.h"

Result<CaseRecord> deconvolvedDrawdown(const CaseRecord& r, const DeconvolutionResult& d) {
    using Fail = Result<CaseRecord>;
    if (isGasPseudopressure(r.fluidCode)) {
        return Fail::failure(
            "A model is matched to the deconvolved response of a liquid or of a gas in pressure; "
            "this response is in m(p).");
    }
    if (!(d.referenceRate > 0) || !std::isfinite(d.referenceRate)) {
        return Fail::failure("Deconvolve first: there is no response to match a model to.");
    }
    CaseRecord w;
    w.title = r.title;
    w.fluidCode = r.fluidCode;
    w.muo = r.muo;
    w.Bo = r.Bo;
    w.h = r.h;
    w.rw = r.rw;
    w.phi = r.phi;
    w.ct = r.ct;
    w.area = r.area;
    w.re = r.re;
    w.Tres = r.Tres;
    w.gasGravity = r.gasGravity;
    w.Bw = r.Bw;
    w.muw = r.muw;
    w.Bg = r.Bg;
    w.mug = r.mug;
    w.Rs = r.Rs;
    w.oilCorrelation = r.oilCorrelation;
    w.gasCorrelation = r.gasCorrelation;
    w.derivSpacing = r.derivSpacing;
    w.semiMode = 1;
    double largest = 0;
    for (std::size_t j = 0; j < d.time.size() && j < d.dp.size(); ++j) {
        const double t = d.time[j], dp = d.dp[j];
        if (!(t > 0) || !std::isfinite(t) || !(dp > 0) || !std::isfinite(dp) ||
            (w.nTest > 0 && !(t > w.tTest[w.nTest]))) {
            continue;
        }
        if (w.nTest == kMaxTestPoints) {
            break;
        }
        ++w.nTest;
        w.tTest[w.nTest] = t;
        w.dp[w.nTest] = dp;  // held here until pi is known
        largest = std::max(largest, dp);
    }
    if (w.nTest < 2) {
        return Fail::failure("The deconvolved response has too few nodes to match a model to.");
    }
    // Only the change is matched: pi is the deconvolution's, or high enough for every pressure.
    double pi = std::isfinite(d.pi) ? d.pi : 0;
    if (!(pi > 2 * largest)) {
        pi = std::max(pi, 2 * largest);
    }
    w.pInit = pi;
    for (int i = 1; i <= w.nTest; ++i) {
        w.pTest[i] = pi - w.dp[i];
        w.dp[i] = 0;
    }
    w.nRate = 1;
    w.qOil[1] = d.referenceRate;
    w.tRate[1] = w.tTest[w.nTest];
    w.tCum[1] = w.tTest[w.nTest];
    w.qLast = d.referenceRate;
    return Result<CaseRecord>::success(std::move(w));
}

Result<ConstantRateCurve> constantRateCurve(const CaseRecord& drawdown, const Model& m,
                                            int points) {
    using Fail = Result<ConstantRateCurve>;
    const int n = std::clamp<int>(drawdown.nTest, 0, kMaxTestPoints);
    if (n < 2 || points < 2 || !(drawdown.tTest[1] > 0) ||
        !(drawdown.tTest[n] > drawdown.tTest[1])) {
        return Fail::failure("No times to draw the model at.");
    }
    const auto groups = modelGroups(drawdown, m);
    if (!groups) {
        return Fail::failure(groups.error());
    }
    const ModelGroups& g = groups.value();
    const double q = std::abs(drawdown.qOil[1]);
    const double a = std::log(drawdown.tTest[1]), b = std::log(drawdown.tTest[n]);
    ConstantRateCurve out;
    std::vector<double> tD;
    for (int i = 0; i < points; ++i) {
        const double t = std::exp(a + (b - a) * i / (points - 1));
        out.time.push_back(t);
        tD.push_back(t * g.tDPerHour);
    }
    const ModelInverter inverter(g.dimensionless, InversionChoice{});
    const std::vector<ModelValue> v = inverter.atAscending(tD);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double dp = q * g.unitPerRate * v[i].pD;
        const double der = q * g.unitPerRate * v[i].pDPrime;
        // A value the inversion could not give is left out of the line, never drawn.
        out.dp.push_back(std::isfinite(dp) ? dp : std::nan(""));
        out.derivative.push_back(std::isfinite(der) ? der : std::nan(""));
    }
    return Result<ConstantRateCurve>::success(std::move(out));
}
