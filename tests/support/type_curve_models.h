#pragma once

// Reference wells for type-curve matching checks, in oilfield units: the dimensionless groups
// of a well with known k, storage and skin, or of a uniform-flux vertical fracture, turned into
// the pressure changes a gauge would record.

struct ModelWell {
    double q;    // STB/day
    double B;    // RVB/STB
    double mu;   // cp
    double k;    // md
    double h;    // ft
    double phi;  // fraction
    double ct;   // 1/psi
    double rw;   // ft

    // 141.2 q B mu / (k h), psi per unit pD
    double pressureUnit() const;
    // tD per hour for a length L: 0.0002637 k / (phi mu ct L^2)
    double timeGroupPerHour(double length) const;
    // CD of a storage coefficient C (bbl/psi): 0.8936 C / (phi ct h rw^2)
    double dimensionlessStorage(double C) const;
};

// Pressure change after t hours of flow with storage C and skin s (the storage-and-skin
// solution of the type-curve physics, at CDe2s = CD e^(2s)).
double storageSkinDrawdown(const ModelWell& w, double C, double skin, double t);

// Uniform-flux vertical fracture of half-length xf in an infinite reservoir, observed at
// x = 0.732 xf along it (the usual stand-in for infinite conductivity): closed form
// pD = sqrt(pi tD)/2 [erf((1-x)/(2 sqrt tD)) + erf((1+x)/(2 sqrt tD))]
//      + (1-x)/4 E1((1-x)^2/(4 tD)) + (1+x)/4 E1((1+x)^2/(4 tD)).
double uniformFluxFracturePD(double tDxf);
double uniformFluxFractureDrawdown(const ModelWell& w, double xf, double t);
