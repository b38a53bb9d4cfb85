#include "model/laplace_model.h"

#include <algorithm>
#include <cmath>

#include "numerics/complex_bessel.h"

namespace {

using cd = std::complex<double>;

// s times the transform of the sandface pD without skin and storage, for a unit rate.
// Cylindrical source of finite radius, infinite homogeneous reservoir (van Everdingen and Hurst
// 1949): K0(sqrt s) / (sqrt s K1(sqrt s)).
cd reservoirResponse(const DimensionlessModel&, cd s) {
    return 1.0 / besselQK1OverK0(std::sqrt(s));
}

}  // namespace

cd wellboreTransform(const DimensionlessModel& m, cd s) {
    // Skin and storage in Laplace space (Agarwal, Al-Hussainy and Ramey 1970):
    // pwD = (F + S) / (s (1 + CD s (F + S))), F = s times the sandface transform.
    const cd f = reservoirResponse(m, s) + m.skin;
    return f / (s * (1.0 + m.CD * s * f));
}

ModelInverter::ModelInverter(const DimensionlessModel& m, const InversionChoice& c)
    : model_(m),
      nodes_(c.method == InversionMethod::Talbot ? talbotUnitNodes(kTalbotNodes)
                                                 : stehfestUnitNodes(c.stehfestN)) {}

ModelValue ModelInverter::at(double tD) const {
    // pD(0) = 0, so s P(s) is the transform of d pD / d tD.
    double p = 0;
    double rate = 0;
    for (const InversionNode& n : nodes_) {
        const cd s = n.s / tD;
        const cd value = n.weight * wellboreTransform(model_, s);
        p += std::real(value);
        rate += std::real(value * s);
    }
    return {p / tD, rate};
}

std::vector<ModelValue> ModelInverter::atAscending(const std::vector<double>& tD) const {
    std::vector<ModelValue> out(tD.size());
    if (tD.empty()) {
        return out;
    }
    if (static_cast<int>(tD.size()) <= ModelGrid::nodeCount(tD.front(), tD.back())) {
        for (std::size_t i = 0; i < tD.size(); ++i) {
            out[i] = at(tD[i]);
        }
        return out;
    }
    const ModelGrid grid(*this, tD.front(), tD.back());
    for (std::size_t i = 0; i < tD.size(); ++i) {
        out[i] = grid.at(tD[i]);
    }
    return out;
}

int ModelGrid::nodeCount(double lo, double hi) {
    return std::max(1, static_cast<int>(std::ceil(std::log10(hi / lo) * kPerDecade))) + 1;
}

ModelGrid::ModelGrid(const ModelInverter& inverter, double lo, double hi) {
    const int steps = nodeCount(lo, hi) - 1;
    x0_ = std::log(lo);
    h_ = (std::log(hi) - x0_) / steps;
    if (!(h_ > 0)) {
        h_ = 1;
    }
    v_.resize(steps + 1);
    for (int k = 0; k <= steps; ++k) {
        v_[k] = inverter.at(k == 0 ? lo : k == steps ? hi : std::exp(x0_ + k * h_));
    }
}

ModelValue ModelGrid::at(double tD) const {
    const int last = static_cast<int>(v_.size()) - 1;
    if (last == 0) {
        return v_[0];
    }
    const double position = std::clamp((std::log(tD) - x0_) / h_, 0.0, double(last));
    const int k = std::min(static_cast<int>(position), last - 1);
    const double u = position - k;
    const double w = h_;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const ModelValue& a = v_[k];
    const ModelValue& b = v_[k + 1];
    // Cubic Hermite on values and slopes in ln tD.
    ModelValue out;
    out.pD = (2 * u3 - 3 * u2 + 1) * a.pD + (u3 - 2 * u2 + u) * w * a.pDPrime +
             (-2 * u3 + 3 * u2) * b.pD + (u3 - u2) * w * b.pDPrime;
    out.pDPrime = (6 * u2 - 6 * u) / w * a.pD + (3 * u2 - 4 * u + 1) * a.pDPrime +
                  (-6 * u2 + 6 * u) / w * b.pD + (3 * u2 - 2 * u) * b.pDPrime;
    return out;
}
