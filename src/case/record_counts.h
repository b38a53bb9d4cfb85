#pragma once

#include <algorithm>

#include "case/case_record.h"

// The record's counts as its arrays can hold them. A record made anywhere (a file, an edit, a
// test) may carry any count; every loop over its slots stops at these.
inline int testPointCount(const CaseRecord& r) {
    return std::clamp<int>(r.nTest, 0, kMaxTestPoints);
}

inline int rateCount(const CaseRecord& r) {
    return std::clamp<int>(r.nRate, 0, kMaxRates);
}

// The derivative points of the log-log plot data.
inline int derivativeCount(const CaseRecord& r) {
    return std::clamp<int>(r.nDer, 0, kMaxTestPoints);
}
