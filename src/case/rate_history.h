#pragma once

#include "case/case_record.h"

// The last rate and the producing time of the first n rate periods of `r`.
struct ProducingTime {
    double qLast = 0;
    double tp = 0;  // hours; 0 for a flowing test and without rate periods
    // Several periods whose last reservoir rate is zero (or so small that tp would overflow):
    // tp is undefined and left 0.
    bool lastRateZero = false;
};

// One period: its duration. Several: the time the last reservoir rate needs to produce the
// cumulative reservoir volume (Horner's pseudo-producing time); with one fluid the formation
// volume factor cancels and is not used, so a case without an FVF (gas in pseudopressure) works.
ProducingTime producingTime(const CaseRecord& r, int n);
