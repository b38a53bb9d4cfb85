// The gauge reader's verdict on a file never depends on where its read blocks end: a file made of
// the input (repeated, so that it runs across many blocks and holds enough pairs to be thinned
// and marked) is scanned and thinned with small blocks that end inside it and with blocks larger
// than the file, and the two give the same scan, points and refusal.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case/gauge_import.h"
#include "fuzz/fuzz_support.h"

namespace {

// Larger than any file this target makes.
constexpr std::size_t kWholeFile = 1 << 17;
constexpr std::size_t kMaxFile = 1 << 16;

struct Verdict {
    std::optional<GaugeScan> scan;
    std::string refusal;
    std::vector<GaugePoints> points;  // log time, every step
    std::vector<std::string> pointRefusals;
};

bool sameReading(const GaugeReading& a, const GaugeReading& b) {
    return a.time == b.time && a.p == b.p;
}

bool sameReadings(const std::vector<GaugeReading>& a, const std::vector<GaugeReading>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameReading);
}

bool sameScan(const GaugeScan& a, const GaugeScan& b) {
    const auto sameMark = [](const GaugeMark& x, const GaugeMark& y) {
        return x.pair == y.pair && x.offset == y.offset && x.line == y.line;
    };
    return a.pairs == b.pairs && a.headerLines == b.headerLines && a.dataOffset == b.dataOffset &&
           a.dataLine == b.dataLine && a.decimalComma == b.decimalComma && a.clock == b.clock &&
           a.firstLines == b.firstLines && a.beforeOrigin == b.beforeOrigin &&
           sameReading(a.first, b.first) && sameReading(a.last, b.last) && a.minTime == b.minTime &&
           a.maxTime == b.maxTime && a.interval == b.interval &&
           a.atOrigin.has_value() == b.atOrigin.has_value() &&
           (!a.atOrigin || sameReading(*a.atOrigin, *b.atOrigin)) &&
           a.timeGoesBackLine == b.timeGoesBackLine && a.timeBackSteps == b.timeBackSteps &&
           a.afterOrigin == b.afterOrigin && sameReadings(a.firstAfterOrigin, b.firstAfterOrigin) &&
           sameReadings(a.candidates, b.candidates) && a.markEvery == b.markEvery &&
           std::equal(a.marks.begin(), a.marks.end(), b.marks.begin(), b.marks.end(), sameMark);
}

bool samePoints(const GaugePoints& a, const GaugePoints& b) {
    return a.n == b.n && std::equal(a.t.begin(), a.t.begin() + a.n + 1, b.t.begin()) &&
           std::equal(a.p.begin(), a.p.begin() + a.n + 1, b.p.begin());
}

Verdict verdictOf(const std::string& path, const GaugeOptions& options) {
    Verdict v;
    auto scan = scanGaugeFile(path, options);
    if (!scan) {
        v.refusal = scan.error();
        return v;
    }
    v.scan = scan.value();
    for (GaugeThinning thinning : {GaugeThinning::LogTime, GaugeThinning::EveryStep}) {
        GaugeOptions o = options;
        o.thinning = thinning;
        auto points = thinGauge(path, scan.value(), o);
        if (points) {
            KX_PROMISE(points.value().n >= 0 && points.value().n <= kMaxTestPoints,
                       "at most 500 points");
            v.points.push_back(points.value());
        } else {
            v.pointRefusals.push_back(points.error());
        }
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // Three bytes choose the block size (1 to 256 bytes), the repetitions and the options.
    const std::size_t block = 1 + data[0];
    const std::uint8_t flags = data[2];
    const std::string_view body = fuzz::bytes(data + 3, size - 3);
    std::string text;
    const std::size_t repeats = 1 + data[1] % 64;
    for (std::size_t i = 0; i < repeats && text.size() + body.size() <= kMaxFile; ++i) {
        text += body;
    }
    const std::string& path = fuzz::asFile(text);
    GaugeOptions options;
    options.minutes = (flags & 1) != 0;
    options.allowTimeBack = (flags & 2) != 0;

    options.blockSize = kWholeFile;
    // The origin somewhere among the file's times, as the import dialog would set it.
    if (flags & 4) {
        if (auto scan = countGaugePairs(path, {}, kGaugeProgressEvery, kWholeFile);
            scan && scan.value().pairs > 0) {
            const double frac = (flags >> 3) / 31.0;
            options.origin =
                scan.value().minTime + frac * (scan.value().maxTime - scan.value().minTime);
        }
    }
    const Verdict whole = verdictOf(path, options);
    options.blockSize = block;
    const Verdict small = verdictOf(path, options);

    KX_PROMISE(whole.refusal == small.refusal, "small blocks give the same refusal");
    KX_PROMISE(whole.scan.has_value() == small.scan.has_value(), "small blocks give a scan too");
    if (whole.scan) {
        KX_PROMISE(sameScan(*whole.scan, *small.scan), "small blocks give the same scan");
    }
    KX_PROMISE(whole.pointRefusals == small.pointRefusals,
               "small blocks give the same refusal of the points");
    KX_PROMISE(std::equal(whole.points.begin(), whole.points.end(), small.points.begin(),
                          small.points.end(), samePoints),
               "small blocks give the same points");
    return 0;
}
