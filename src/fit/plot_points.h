#pragma once

#include <vector>

#include "case/case_record.h"

// The log-log values of a record prepared for the plots, by test point: what the fit on the
// log-log plot and the starting values compare.

// The derivative by log-log slot (0 where a slot has none), from the same Bourdet rule and
// spacing the plot draws it with.
std::vector<double> derivativeBySlot(const CaseRecord& prepared);

// Where test point i's log-log values sit in the prepared record (slot i - 1 of the result, 0
// for none): its own slot, or in the multirate method, whose arrays are sorted by equivalent
// time, the slot its time went to (which depends on the times and rates only).
std::vector<int> loglogSlots(const CaseRecord& prepared);
