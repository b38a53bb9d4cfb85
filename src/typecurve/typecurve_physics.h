#pragma once

#include <vector>

// Dimensionless solutions behind the type-curve files (the generator in tools/typecurves writes
// them; tests check them). pD' is always d pD / d ln(time group), taken from the solution.

struct CurveValue {
    double pD = 0;
    double pDPrime = 0;
};

enum class Inversion { Talbot, Euler, Stehfest };

// Infinite homogeneous reservoir, wellbore storage and skin in effective-radius form, at
// z = tD / CD for the group CDe2s. nodes = 0 takes the method's default node count.
CurveValue storageSkin(double cde2s, double z, Inversion method = Inversion::Talbot, int nodes = 0);

// Double porosity, pressure transition for L = lambda e^-2s: plateau R and pD(z).
double dualPorosityPlateau(double lambdaE2s);
double dualPorosityPressure(double lambdaE2s, double z);
// Derivative transitions: fissure-to-transition side (a = lambda CD / (omega (1 - omega))) and
// transition-to-total-system side (b = lambda CD / (1 - omega)).
double dualPorosityFissureDerivative(double a, double z);
double dualPorosityTotalDerivative(double b, double z);

// Vertical uniform-flux fracture observed at xD = 0.732 (infinite conductivity), in the centre
// of a closed square of half-side xeXf (fracture half-lengths); an infinite xeXf means no outer
// boundary. t = tDxf.
inline constexpr double kInfiniteConductivityXD = 0.732;
double fractureRate(double xeXf, double t);  // d pD / dt
// pD and pD' at ascending times, integrating the rate from 0.
std::vector<CurveValue> fractureCurve(double xeXf, const std::vector<double>& ascendingTimes);
// Closed form without outer boundary.
CurveValue fractureInfiniteClosedForm(double t);

// Exponential integral E1(u) = -Ei(-u), u > 0.
double expintE1(double u);
