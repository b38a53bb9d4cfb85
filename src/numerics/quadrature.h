#pragma once

#include <vector>

// Gauss-Legendre nodes and weights of order n on [-1, 1], by Newton on the Legendre polynomial.
struct GaussLegendreRule {
    std::vector<double> node;
    std::vector<double> weight;
};
GaussLegendreRule gaussLegendre(int n);
