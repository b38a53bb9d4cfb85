#pragma once

// Reference answers for kernel and analysis tests: the line-source (exponential-integral)
// solution of radial flow to a well in an infinite reservoir, in oilfield units.

// E1(x) = integral from x to infinity of exp(-u) / u du, for x > 0; accurate to about 1e-14.
double exponentialIntegralE1(double x);

struct LineSourceWell {
    double q;     // STB/day
    double B;     // RVB/STB
    double mu;    // cp
    double k;     // md
    double h;     // ft
    double phi;   // fraction
    double ct;    // 1/psi
    double rw;    // ft
    double skin;  //

    // 141.2 q B mu / (k h), psi
    double pressureUnit() const;
    // Drawdown pi - pwf after t hours of flow at rate q, psi (the skin adds its steady term).
    double drawdown(double t) const;
    // pi - pws after shutting in for dt hours after tp hours of flow, psi (superposition).
    double buildupDeficit(double tp, double dt) const;
    // Drawdown after t hours with a wellbore storage of C bbl/psi: the line source with skin
    // and storage, inverted from Laplace space (Stehfest, 12 terms).
    double drawdownWithStorage(double t, double C) const;
};

// The well of a LineSourceWell at the centre of a closed square of the given side (ft): the
// no-flow sides are images of the well on the square lattice of that spacing.
double closedSquareDrawdown(const LineSourceWell& w, double side, double t);
// pi - pws after tp hours of flow in the closed square and dt hours of shut-in.
double closedSquareBuildupDeficit(const LineSourceWell& w, double side, double tp, double dt);
// pi - pws of the material balance after tp hours of flow in the closed square, psi.
double closedSquareAverageDeficit(const LineSourceWell& w, double side, double tp);

// Drawdown after t hours of a rate history (rates[j] for durations[j] hours, in order) by
// superposition; w.q is ignored.
double multirateDrawdown(const LineSourceWell& w, const double* rates, const double* durations,
                         int periods, double t);

// A gas well in m(p): the liquid relations hold with q B mu replaced by (1422 / 141.2) q T
// (q MCF/day, T deg R) and pressures by m(p) in psi^2/cp. This is the B that makes a
// LineSourceWell (q in MCF/day, mu the gas viscosity) give m(p) changes in psi^2/cp.
double gasEquivalentFvf(double temperatureF, double mu);

// A uniform-flux vertical fracture of half-length xf (ft) in an infinite reservoir, pressure at
// the well (centre of the fracture): pD = sqrt(pi tD) erf(1 / (2 sqrt tD)) + E1(1 / (4 tD)) / 2,
// tD = 0.0002637 k t / (phi mu ct xf^2). Early times are linear flow,
// dp = 4.064 q B / (h xf) sqrt(mu t / (phi ct k)).
struct UniformFluxFracture {
    double q, B, mu, k, h, phi, ct, xf;
    double drawdown(double t) const;
    double buildupDeficit(double tp, double dt) const;
};
