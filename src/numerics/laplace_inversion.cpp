#include "numerics/laplace_inversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) {
        f *= i;
    }
    return f;
}

}  // namespace

std::vector<double> stehfestWeights(int n) {
    const int half = n / 2;
    std::vector<double> v(n);
    for (int i = 1; i <= n; ++i) {
        double s = 0.0;
        for (int k = (i + 1) / 2; k <= std::min(i, half); ++k) {
            s += std::pow(double(k), half) * factorial(2 * k) /
                 (factorial(half - k) * factorial(k) * factorial(k - 1) * factorial(i - k) *
                  factorial(2 * k - i));
        }
        v[i - 1] = ((i + half) % 2 == 0 ? 1.0 : -1.0) * s;
    }
    return v;
}

std::vector<InversionNode> talbotUnitNodes(int m) {
    const double r = 2.0 * m / 5.0;
    std::vector<InversionNode> nodes;
    nodes.reserve(m);
    nodes.push_back({{r, 0.0}, 0.5 * std::exp(r) * r / m});
    for (int k = 1; k < m; ++k) {
        const double theta = k * std::numbers::pi / m;
        const double cot = std::cos(theta) / std::sin(theta);
        const std::complex<double> s(r * theta * cot, r * theta);
        const double sigma = theta + (theta * cot - 1.0) * cot;
        nodes.push_back({s, r / m * std::exp(s) * std::complex<double>(1.0, sigma)});
    }
    return nodes;
}

std::vector<InversionNode> stehfestUnitNodes(int n) {
    const std::vector<double> v = stehfestWeights(n);
    const double ln2 = std::numbers::ln2;
    std::vector<InversionNode> nodes;
    nodes.reserve(n);
    for (int i = 1; i <= n; ++i) {
        nodes.push_back({{i * ln2, 0.0}, v[i - 1] * ln2});
    }
    return nodes;
}
