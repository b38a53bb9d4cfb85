// Imports a gauge file of 10,000,000 (time, pressure) pairs, about 250 MB, and reports the time
// of both passes and the peak resident memory of the process. Targets: under 3 s, under 60 MB.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
    std::int64_t reports = 0;
    int kept = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto points = importGaugeFile(path, false, [&](std::int64_t) { ++reports; });
        auto stop = std::chrono::steady_clock::now();
        if (!points) {
            state.SkipWithError(points.error().c_str());
            break;
        }
        kept = points.value().n;
        seconds = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(seconds);
    }
    const double rss = peakRssMegabytes();
    state.counters["file_MB"] = fileMb;
    state.counters["kept_points"] = kept;
    state.counters["peak_RSS_MB"] = rss;
    std::printf("gauge import: %lld pairs (%.0f MB) in %.3f s, %d points kept, peak RSS %.1f MB\n",
                static_cast<long long>(kPairs), fileMb, seconds, kept, rss);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_ImportTenMillionPairs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
