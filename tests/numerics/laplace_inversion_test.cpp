#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string_view>

#include "numerics/laplace_inversion.h"

namespace {

using cd = std::complex<double>;

struct Pair {
    const char* name;
    std::function<cd(cd)> transform;
    std::function<double(double)> original;
    bool stehfest;  // real-axis inversion only suits smooth, slowly varying originals
};

const Pair kPairs[] = {
    {"exp(-t)", [](cd s) { return 1.0 / (s + 1.0); }, [](double t) { return std::exp(-t); }, true},
    {"t", [](cd s) { return 1.0 / (s * s); }, [](double t) { return t; }, true},
    // Branch point at 0, as the reservoir transforms have.
    {"1/sqrt(pi t)", [](cd s) { return 1.0 / std::sqrt(s); },
     [](double t) { return 1.0 / std::sqrt(std::numbers::pi * t); }, true},
    {"erfc(1/(2 sqrt t))", [](cd s) { return std::exp(-std::sqrt(s)) / s; },
     [](double t) { return std::erfc(1.0 / (2.0 * std::sqrt(t))); }, true},
    {"sin t", [](cd s) { return 1.0 / (s * s + 1.0); }, [](double t) { return std::sin(t); },
     false},
};

// Errors relative to the value, or to 1e-4 where the value is tinier (exp(-100), erfc(5)).
double scaledError(double approx, double exact) {
    return std::abs(approx - exact) / std::max(std::abs(exact), 1e-4);
}

TEST(LaplaceInversion, KnownPairs) {
    for (const Pair& p : kPairs) {
        for (double t : {0.01, 0.3, 1.0, 7.0, 100.0}) {
            const double f = p.original(t);
            if (std::string_view(p.name) != "sin t" || t <= 7.0) {
                EXPECT_LT(scaledError(talbotInverse(p.transform, t), f), 1e-8)
                    << p.name << " " << t;
                EXPECT_LT(scaledError(eulerInverse(p.transform, t), f), 1e-7) << p.name << " " << t;
            }
            if (p.stehfest && f > 1e-3) {
                auto real = [&](double s) { return std::real(p.transform(cd(s, 0.0))); };
                EXPECT_LT(scaledError(stehfestInverse(real, t), f), 5e-4) << p.name << " " << t;
            }
        }
    }
}

}  // namespace
