// Imports a gauge file of 10,000,000 (time, pressure) pairs, about 250 MB, with both thinning
// methods and reports their times beside a bare std::from_chars pass over the same file, and the
// peak resident memory of the process. Targets: each method under 1.5 times the bare pass, under
// 60 MB.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "case/gauge_import.h"

namespace {

constexpr std::int64_t kPairs = 10'000'000;

// One pair a second for about 116 days: "time,pressure\r\n" with the time in hours.
bool writeGaugeFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    std::vector<char> buf(1 << 20);
    std::size_t used = 0;
    for (std::int64_t i = 1; i <= kPairs; ++i) {
        if (buf.size() - used < 64) {
            std::fwrite(buf.data(), 1, used, f);
            used = 0;
        }
        double t = static_cast<double>(i) / 3600.0;
        double p = 2500.0 + 40.0 * std::log10(1.0 + static_cast<double>(i)) +
                   0.01 * static_cast<double>(i % 7);
        char* b = buf.data() + used;
        char* e = buf.data() + buf.size();
        b = std::to_chars(b, e, t, std::chars_format::fixed, 8).ptr;
        *b++ = ',';
        b = std::to_chars(b, e, p, std::chars_format::fixed, 4).ptr;
        *b++ = '\r';
        *b++ = '\n';
        used = static_cast<std::size_t>(b - buf.data());
    }
    std::fwrite(buf.data(), 1, used, f);
    return std::fclose(f) == 0;
}

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kB on Linux
}

// The yardstick: one pass that reads the file in the importer's block size and converts every
// item with std::from_chars, nothing else.
double barePass(const std::string& path, double& sum) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<char> block(1 << 20);
    std::string carry;
    auto convert = [&](const char* b, const char* e) {
        double v = 0;
        std::from_chars(b, e, v);
        sum += v;
    };
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        const char* p = block.data();
        const char* end = p + n;
        while (p < end) {
            const char* q = p;
            while (q < end && *q != ',' && *q != '\r' && *q != '\n') {
                ++q;
            }
            if (q == end) {
                carry.assign(p, q);
                break;
            }
            if (!carry.empty()) {
                carry.append(p, q);
                convert(carry.data(), carry.data() + carry.size());
                carry.clear();
            } else if (q > p) {
                convert(p, q);
            }
            p = q + 1;
        }
    }
    std::fclose(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportTenMillionPairs(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "korvanix_import_bench";
    fs::create_directories(dir);
    const std::string path = (dir / "gauge.txt").string();
    if (!writeGaugeFile(path)) {
        state.SkipWithError("could not write the gauge file");
        return;
    }
    const double fileMb = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);
    double sum = 0;
    double bare = 0;
    double seconds[2] = {0, 0};
    int kept[2] = {0, 0};
    const GaugeThinning methods[2] = {GaugeThinning::LogTime, GaugeThinning::EveryStep};
    // The machine may be busy with other work: each figure is the best of a few runs, taken
    // in turn so that all three see the same conditions.
    constexpr int kRounds = 3;
    for (auto _ : state) {
        bare = seconds[0] = seconds[1] = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            bare = std::min(bare, barePass(path, sum));
            for (int m = 0; m < 2; ++m) {
                GaugeOptions options;
                options.thinning = methods[m];
                auto start = std::chrono::steady_clock::now();
                auto scan = scanGaugeFile(path, options);
                if (!scan) {
                    state.SkipWithError(scan.error().c_str());
                    return;
                }
                auto points = thinGauge(path, scan.value(), options);
                const double s =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!points) {
                    state.SkipWithError(points.error().c_str());
                    return;
                }
                seconds[m] = std::min(seconds[m], s);
                kept[m] = points.value().n;
            }
        }
        state.SetIterationTime(seconds[0] + seconds[1]);
    }
    const double rss = peakRssMegabytes();
    state.counters["file_MB"] = fileMb;
    state.counters["bare_s"] = bare;
    state.counters["log_time_s"] = seconds[0];
    state.counters["every_step_s"] = seconds[1];
    state.counters["peak_RSS_MB"] = rss;
    std::printf("gauge import of %lld pairs (%.0f MB), peak RSS %.1f MB (checksum %.0f)\n",
                static_cast<long long>(kPairs), fileMb, rss, sum);
    std::printf("  bare from_chars pass   %.3f s\n", bare);
    std::printf("  log time               %.3f s  %.2f x bare  %d points\n", seconds[0],
                seconds[0] / bare, kept[0]);
    std::printf("  every s-th pair        %.3f s  %.2f x bare  %d points\n", seconds[1],
                seconds[1] / bare, kept[1]);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_ImportTenMillionPairs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
