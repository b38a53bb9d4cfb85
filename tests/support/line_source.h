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
};
