#pragma once

#include "case/case_record.h"

// Properties of the reservoir gas described by gasGravity and Tres (deg F).
//
// z-factor from the Hall-Yarborough equation of state, solved by Newton from y = 0.001. Near
// the critical point the plain iteration can leave 0 < y < 1, and at high pressure a first step
// can land just below y = 1 and stop there on a tiny step far from the root; in both cases the
// root is found by a bracketed bisection instead, so z is always the finite root. Outside the
// formula's domain (p, the reduced temperature or the pseudo-critical pressure not positive, or not
// finite) z is 1, the ideal-gas limit.
double gasZFactor(const CaseRecord& r, double p);

// The one Hall-Yarborough (1973) solve and Lee-Gonzalez-Eakin (1966) viscosity, shared by the
// analyses and the PVT screen; each caller brings its own pseudo-critical rule and apparent
// molecular weight of air (28.8 here, 28.9 for the PVT screen: both deliberate).

// Reduced density y of the Hall-Yarborough equation at t = 1 / Tpr and Ppr > 0: Newton from
// y = 0.001, with a bracketed bisection where a step leaves (0, 1), meets a non-finite value, or
// stops short of a root against the pole at y = 1.
double hallYarboroughDensity(double t, double ppr);

// z = A Ppr / y at the reduced temperature and pressure; 0 when z comes out not finite or not
// positive. tpr and ppr must be positive and finite.
double hallYarboroughZ(double tpr, double ppr);

// Gas formation volume factor, RVB/MCF, at z, T deg R and p psia.
double gasFvf(double z, double T, double p);

// Gas density, g/cc, of apparent molecular weight M at Bg RVB/MCF.
double gasDensity(double M, double Bg);

// Lee-Gonzalez-Eakin viscosity, cp, of gas of apparent molecular weight M at T deg R and density
// rho g/cc. Not finite where the inputs are out of the formula's domain.
double leeGonzalezEakinViscosity(double M, double T, double rho);

struct GasBgMu {
    double Bg;  // RVB/MCF
    double mu;  // cp
};

// Gas formation volume factor and Lee-Gonzalez-Eakin viscosity at pressure p (psia) and the
// z-factor z of that pressure. Outside the formulas' domain (p, z or the absolute temperature
// not positive) and for a value that is not finite the result field is 0.
GasBgMu gasBgViscosity(const CaseRecord& r, double p, double z);
