#include "kernels/gas.h"

#include <cmath>

#include "case/numbers.h"
#include "case/units.h"

namespace {

// Pseudo-critical properties from the gas gravity: Tpc deg R, Ppc psia.
constexpr double kTpcBase = 167.0;
constexpr double kTpcPerGravity = 316.67;
constexpr double kPpcBase = 702.5;
constexpr double kPpcPerGravity = 50.0;

// Hall-Yarborough (1973) reduced-density iteration.
constexpr double kStartDensity = 0.001;
constexpr double kDensityTolerance = 0.00001;
constexpr int kMaxNewtonSteps = 100;
constexpr int kMaxBisectionSteps = 200;
// |F| where the small-step stop is believed: at a true stop |F| is below 1e-3.
constexpr double kMaxResidualAtStop = 1.0;

constexpr double kBgFactor = 5.035;         // RVB/MCF per (deg R / psia)
constexpr double kDensityFactor = 0.00752;  // g/cc from M / Bg
// lb/lb-mol, apparent weight per unit gravity; the PVT screen's correlations take 28.9.
constexpr double kAirMolecularWeight = 28.8;

struct HallYarborough {
    double A, B, C, D, E, F2, Ppr;

    HallYarborough(double t, double ppr) : Ppr(ppr) {
        const double t2 = t * t;
        const double t3 = t2 * t;
        A = 0.06125 * t * std::exp(-1.2 * (1 - t) * (1 - t));
        B = 14.76 * t - 9.76 * t2 + 4.58 * t3;
        C = 90.7 * t - 242.2 * t2 + 42.2 * t3;
        D = 2.18 + 2.82 * t;
        E = 29.52 * t - 19.52 * t2 + 9.16 * t3;
        F2 = 1.18 + 2.82 * t;
    }

    double value(double y) const {
        const double y2 = y * y;
        const double y3 = y2 * y;
        const double y4 = y3 * y;
        const double w = 1 - y;
        return -A * Ppr + (y + y2 + y3 - y4) / (w * w * w) - B * y2 + C * std::pow(y, D);
    }

    double slope(double y) const {
        const double y2 = y * y;
        const double y3 = y2 * y;
        const double y4 = y3 * y;
        const double w = 1 - y;
        return (1 + 4 * y + 4 * y2 - 4 * y3 + y4) / (w * w * w * w) - E * y +
               C * D * std::pow(y, F2);
    }

    // F(0) = -A Ppr < 0 and F grows without bound towards y = 1, so a root lies in between.
    double bisect() const {
        double lo = 0;
        double hi = 0.5;
        while (!(value(hi) > 0) && hi < 1 - 1e-15) {
            lo = hi;
            hi = 0.5 * (hi + 1);
        }
        for (int step = 0; step < kMaxBisectionSteps && hi - lo > 1e-15; ++step) {
            const double mid = 0.5 * (lo + hi);
            if (value(mid) > 0) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return 0.5 * (lo + hi);
    }
};

}  // namespace

double hallYarboroughDensity(double t, double ppr) {
    const HallYarborough hy(t, ppr);
    double y = kStartDensity;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const double f = hy.value(y);
        const double df = hy.slope(y);
        if (!std::isfinite(f) || !std::isfinite(df) || df == 0) {
            return hy.bisect();
        }
        const double next = y - f / df;
        if (std::abs(next - y) < kDensityTolerance) {
            // A step that lands against the pole at y = 1 creeps on in steps of (1 - y) / 3 and
            // meets the tolerance there with F of order 1e14: that is no root.
            return std::abs(f) > kMaxResidualAtStop ? hy.bisect() : y;
        }
        if (!(next > 0 && next < 1)) {
            return hy.bisect();
        }
        y = next;
    }
    return y;
}

double hallYarboroughZ(double tpr, double ppr) {
    const double t = 1 / tpr;
    const double z = HallYarborough(t, ppr).A * ppr / hallYarboroughDensity(t, ppr);
    return positiveFinite(z) ? z : 0.0;
}

double gasFvf(double z, double T, double p) {
    return kBgFactor * z * T / p;
}

double gasDensity(double M, double Bg) {
    return kDensityFactor * M / Bg;
}

double leeGonzalezEakinViscosity(double M, double T, double rho) {
    const double K = (9.4 + 0.02 * M) * std::pow(T, 1.5) / (209 + 19 * M + T);
    const double X = 3.5 + 986 / T + 0.01 * M;
    const double Y = 2.4 - 0.2 * X;
    return 0.0001 * K * std::exp(X * std::pow(rho, Y));
}

double gasZFactor(const CaseRecord& r, double p) {
    const double tpc = kTpcBase + kTpcPerGravity * r.gasGravity;
    const double ppc = kPpcBase - kPpcPerGravity * r.gasGravity;
    const double tr = (r.Tres + units::kRankineOffset) / tpc;
    const double ppr = p / ppc;
    if (!positiveFinite(tr) || !positiveFinite(ppc) || !positiveFinite(ppr)) {
        return 1.0;
    }
    const double z = hallYarboroughZ(tr, ppr);
    return z > 0 ? z : 1.0;
}

GasBgMu gasBgViscosity(const CaseRecord& r, double p, double z) {
    const double T = r.Tres + units::kRankineOffset;
    if (!positiveFinite(p) || !positiveFinite(z) || !positiveFinite(T)) {
        return {0, 0};
    }
    const double M = kAirMolecularWeight * r.gasGravity;
    const double Bg = gasFvf(z, T, p);
    const double mu = leeGonzalezEakinViscosity(M, T, gasDensity(M, Bg));
    return {std::isfinite(Bg) ? Bg : 0, std::isfinite(mu) && mu >= 0 ? mu : 0};
}
