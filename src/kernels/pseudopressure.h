#pragma once

#include "case/case_record.h"

// Fills mpTest[0..nTest] (slot 0 = m(pInit)) and mpInit with the real-gas pseudopressure
// m(p) = 2 x integral from 14.7 psia to p of p' / (mu z) dp', in 1e6 psi^2/cp, by trapezoids on
// a 50-psi grid up to the first data pressure visited and then from point to point.
// A pressure at or below 14.7 psia gets m = 0 and nothing is integrated below 14.7 psia (the
// point-to-point sum passes such a point at 14.7 psia); the grid goes on past its usual top of
// 14964.7 psia as far as the first data pressure needs (at most to 1e6 psia; beyond that the
// last trapezoid spans the rest).
void pseudopressureTransform(CaseRecord& r);
