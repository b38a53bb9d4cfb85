// Imports a gauge file of 10,000,000 (time, pressure) pairs, about 250 MB, with both thinning
// methods and reports their times beside two bare passes over the same file that convert every
// item with std::from_chars and do nothing else: one over the whole file mapped into memory (the
// yardstick), one reading it in 1 MiB blocks. Also the peak resident memory of the imports.
// Targets: each method within 1.3 times the mapped pass, in memory that does not grow with the
// file (under 60 MB).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The yardstick: the whole file mapped, every item converted with std::from_chars.
double mappedPass(const std::string& path, double& sum) {
    auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        return -1;
    }
    const char* p = static_cast<const char*>(map);
    const char* end = p + size;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != ',' && *q != '\r' && *q != '\n') {
            ++q;
        }
        if (q > p) {
            double v = 0;
            std::from_chars(p, q, v);
            sum += v;
        }
        p = q + 1;
    }
    ::munmap(map, size);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pass that reads the file in 1 MiB blocks and converts every item with std::from_chars.
double blockPass(const std::string& path, double& sum) {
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
    double mapped = 0;
    double blocks = 0;
    double seconds[2] = {0, 0};
    int kept[2] = {0, 0};
    double rss = 0;
    const GaugeThinning methods[2] = {GaugeThinning::LogTime, GaugeThinning::EveryStep};
    // The machine may be busy with other work: each figure is the best of a few runs, taken
    // in turn so that all see the same conditions. The imports run first, so that the peak
    // memory is theirs (the mapped pass holds the whole file).
    constexpr int kRounds = 5;
    for (auto _ : state) {
        mapped = blocks = seconds[0] = seconds[1] = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            if (round == 1) {
                rss = peakRssMegabytes();
            }
            if (round > 0) {
                mapped = std::min(mapped, mappedPass(path, sum));
                blocks = std::min(blocks, blockPass(path, sum));
            }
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
    state.counters["file_MB"] = fileMb;
    state.counters["mapped_s"] = mapped;
    state.counters["blocks_s"] = blocks;
    state.counters["log_time_s"] = seconds[0];
    state.counters["every_step_s"] = seconds[1];
    state.counters["import_peak_RSS_MB"] = rss;
    std::printf(
        "gauge import of %lld pairs (%.0f MB), peak RSS of the imports %.1f MB "
        "(checksum %.0f)\n",
        static_cast<long long>(kPairs), fileMb, rss, sum);
    std::printf("  mapped from_chars pass     %.3f s  (the yardstick)\n", mapped);
    std::printf("  1 MiB blocks, from_chars   %.3f s  %.2f x mapped\n", blocks, blocks / mapped);
    std::printf("  log time                   %.3f s  %.2f x mapped  %d points\n", seconds[0],
                seconds[0] / mapped, kept[0]);
    std::printf("  every s-th pair            %.3f s  %.2f x mapped  %d points\n", seconds[1],
                seconds[1] / mapped, kept[1]);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_ImportTenMillionPairs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
