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

struct GasBgMu {
    double Bg;  // RVB/MCF
    double mu;  // cp
};

// Gas formation volume factor and Lee-Gonzalez-Eakin viscosity at pressure p (psia) and the
// z-factor z of that pressure. Outside the formulas' domain (p, z or the absolute temperature
// not positive) and for a value that is not finite the result field is 0.
GasBgMu gasBgViscosity(const CaseRecord& r, double p, double z);
