#include "typecurve/laplace_inversion.h"

#include <algorithm>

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
