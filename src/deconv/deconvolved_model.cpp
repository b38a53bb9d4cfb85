#include "deconv/deconvolved_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "case/numbers.h"
#include "case/record_counts.h"

#include "kernels/pseudopressure.h"
#include "model/laplace_model.h"
#include "model/model_response.h"

namespace {

// The pressure of a pseudopressure on the case's gas: m(p) on a grid of pressures, interpolated.
class PressureOfPseudo {
  public:
    PressureOfPseudo(const CaseRecord& r, double mTop) {
        double top = 100;
        for (int i = 1; i <= testPointCount(r); ++i) {
            if (positiveFinite(r.pTest[i])) {
                top = std::max(top, r.pTest[i]);
            }
        }
        if (positiveFinite(r.pInit)) {
            top = std::max(top, r.pInit);
        }
        top *= 1.5;
        for (int tries = 0; tries < 8; ++tries, top *= 2) {
            CaseRecord g = r;
            g.nTest = kMaxTestPoints;
            g.pInit = kLow;
            for (int i = 1; i <= kMaxTestPoints; ++i) {
                g.pTest[i] = kLow + (top - kLow) * i / kMaxTestPoints;
            }
            pseudopressureTransform(g);
            p_.assign(g.pTest.begin() + 1, g.pTest.end());
            m_.assign(g.mpTest.begin() + 1, g.mpTest.end());
            p_.insert(p_.begin(), kLow);
            m_.insert(m_.begin(), 0);
            if (!(m_.back() < mTop)) {
                break;
            }
        }
    }
    // NaN outside the table or where it does not rise.
    double operator()(double m) const {
        const auto it = std::upper_bound(m_.begin(), m_.end(), m);
        if (!(m > 0) || it == m_.begin() || it == m_.end()) {
            return std::nan("");
        }
        const std::size_t j = static_cast<std::size_t>(it - m_.begin());
        const double dm = m_[j] - m_[j - 1];
        return dm > 0 ? p_[j - 1] + (p_[j] - p_[j - 1]) * (m - m_[j - 1]) / dm : std::nan("");
    }

  private:
    static constexpr double kLow = 14.7;  // psia, where m(p) starts
    std::vector<double> p_, m_;
};

}  // namespace

Result<CaseRecord> deconvolvedDrawdown(const CaseRecord& r, const DeconvolutionResult& d) {
    using Fail = Result<CaseRecord>;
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
    if (isGasPseudopressure(r.fluidCode)) {
        // The response is in m(p): the drawdown's pressures are those of m(pi) less the change.
        const double mi = d.pi;
        if (!(mi > largest) || !std::isfinite(mi)) {
            return Fail::failure(
                "The deconvolved response falls below m(p) = 0: no drawdown to "
                "match a model to.");
        }
        const PressureOfPseudo pressure(r, mi);
        w.pInit = pressure(mi);
        for (int i = 1; i <= w.nTest; ++i) {
            w.pTest[i] = pressure(mi - w.dp[i]);
            w.dp[i] = 0;
            if (!std::isfinite(w.pTest[i]) || !std::isfinite(w.pInit)) {
                return Fail::failure("The gas's m(p) cannot be turned back into pressures here.");
            }
        }
    } else {
        // Only the change is matched: pi is the deconvolution's, or high enough for every
        // pressure.
        double pi = std::isfinite(d.pi) ? d.pi : 0;
        if (!(pi > 2 * largest)) {
            pi = std::max(pi, 2 * largest);
        }
        w.pInit = pi;
        for (int i = 1; i <= w.nTest; ++i) {
            w.pTest[i] = pi - w.dp[i];
            w.dp[i] = 0;
        }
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
    const int n = testPointCount(drawdown);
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
