#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "case/case_record.h"
#include "case/result.h"

// Gauge files: (time, pressure) pairs, items separated by commas, blanks, tabs or line ends.
// Leading lines holding anything that is not a number are a header and are skipped; blank lines
// are ignored anywhere. Both passes read the file in fixed-size blocks, so memory does not grow
// with the file.

struct GaugeScan {
    std::int64_t pairs = 0;
    int headerLines = 0;          // non-blank lines skipped before the data
    std::int64_t dataOffset = 0;  // byte offset of the first data line
    std::int64_t dataLine = 1;    // its line number, from 1
};

// Called during the counting pass with the pairs counted so far: at most once every `every`
// pairs, and once more at the end with the exact count.
using GaugeProgress = std::function<void(std::int64_t pairs)>;

// Counting pass. Refuses an item that is not a number once the data have started, an odd
// number of items (both with a message naming the file and the line), and a file of text lines
// without any number. An empty file has no pairs.
Result<GaugeScan> countGaugePairs(const std::string& path, const GaugeProgress& progress = {},
                                  std::int64_t every = 100000);

// Keep every s-th pair: s = 1 up to 500 pairs, else count / 500 + 1 rounded half to even.
std::int64_t thinningStep(std::int64_t pairs);

struct GaugePoints {
    int n = 0;
    TestArray t{};  // hours, slots 1..n
    TestArray p{};  // psia
};

// Loading pass over the data found by the counting pass: the s-th, 2s-th, ... pairs, at most
// 500; times in minutes are converted to hours.
Result<GaugePoints> loadGaugePairs(const std::string& path, const GaugeScan& scan, bool minutes);

// Both passes; the case is not touched.
Result<GaugePoints> importGaugeFile(const std::string& path, bool minutes,
                                    const GaugeProgress& progress = {});

// Replaces the test points of `r` by the imported ones; later slots keep their old values.
void assignTestPoints(CaseRecord& r, const GaugePoints& points);
