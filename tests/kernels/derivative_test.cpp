#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "case/case_file.h"
#include "case/case_record.h"
#include "kernels/plot_data.h"

namespace {

// The partner search as first written: from each point walk outwards to the nearest point far
// enough away. Quadratic, but plainly the rules; the kernel must give exactly its values.
std::vector<DerivativePoint> walkedDerivative(std::span<const double> t, std::span<const double> dp,
                                              double L) {
    std::vector<std::size_t> index;
    std::vector<double> x;
    for (std::size_t i = 0; i < std::min(t.size(), dp.size()); ++i) {
        if (std::isfinite(t[i]) && t[i] > 0 && std::isfinite(dp[i])) {
            index.push_back(i);
            x.push_back(std::log(t[i]) / std::log(10.0));
        }
    }
    const int m = static_cast<int>(x.size());
    auto apart = [&](int a, int b) { return std::abs(x[a] - x[b]) >= L && x[a] != x[b]; };
    std::vector<DerivativePoint> out;
    for (int i = 1; i < m - 1; ++i) {
        int k = i - 1;
        while (k >= 0 && !apart(i, k)) {
            --k;
        }
        if (k < 0) {
            continue;
        }
        int r = i + 1;
        while (r < m && !apart(r, i)) {
            ++r;
        }
        if (r == m) {
            break;
        }
        if (x[r] == x[k]) {
            continue;
        }
        const double ti = t[index[i]], tk = t[index[k]], tr = t[index[r]];
        const double di = dp[index[i]], dk = dp[index[k]], dr = dp[index[r]];
        const double wL = (x[r] - x[i]) / (x[r] - x[k]);
        const double wR = (x[i] - x[k]) / (x[r] - x[k]);
        const double der = wL * (di - dk) / std::log(ti / tk) + wR * (dr - di) / std::log(tr / ti);
        if (std::isfinite(der) && der > 0) {
            out.push_back({index[i], der});
        }
    }
    return out;
}

// Deterministic noise in [-1, 1), the same on every platform.
struct Noise {
    std::uint32_t state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / (1u << 23) - 1;
    }
};

struct Series {
    std::string shows;
    std::vector<double> t;
    std::vector<double> dp;
};

double radialDp(double t) {
    const double u = std::log(t);
    return 100 + 10 * u + 0.5 * u * u;
}

Series onLogGrid(std::string shows, const std::vector<double>& x) {
    Series s{std::move(shows), {}, {}};
    for (const double c : x) {
        s.t.push_back(std::pow(10.0, c));
        s.dp.push_back(radialDp(s.t.back()));
    }
    return s;
}

// Equivalent times of a drawdown at 25 rising rates (4 h each) over evenly spaced times,
// sorted: the late periods crowd into a small part of a log cycle.
Series gasMultirate(int n) {
    auto q = [](int k) { return k == 0 ? 0.0 : 1000.0 + 200 * k; };
    std::vector<std::pair<double, double>> points;
    for (int i = 1; i <= n; ++i) {
        const double t = 100.0 * i / n;
        const int j = std::min(kMaxRates, static_cast<int>(t / 4) + 1);
        double tEq = t - 4 * (j - 1);
        for (int k = 1; k < j; ++k) {
            tEq *= std::pow((t - 4 * (k - 1)) / (4.0 * (j - k)),
                            (q(k) - q(k - 1)) / (q(j) - q(j - 1)));
        }
        points.emplace_back(tEq, 0.3 + 0.04 * std::log(tEq) + 0.001 * t);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Series s{"gas drawdown at 25 rates, sorted superposition times", {}, {}};
    for (const auto& [t, dp] : points) {
        s.t.push_back(t);
        s.dp.push_back(dp);
    }
    return s;
}

std::vector<Series> seriesTable() {
    std::vector<Series> table;
    Noise noise;

    std::vector<double> x;
    for (int i = 0; i < 2000; ++i) {
        x.push_back(-3 + (i / 2) * 0.042 + (i % 2) * 0.013);
    }
    table.push_back(onLogGrid("uneven steps of 0.013 and 0.029 cycles", x));

    x.clear();
    for (int i = 0; i < 1500; ++i) {
        x.push_back(-2 + 0.011 * std::floor(i * 0.45));  // two or three readings a time
    }
    Series repeated = onLogGrid("repeated times, noisy pressure changes", x);
    for (double& d : repeated.dp) {
        d += 0.05 * noise.next();
    }
    table.push_back(repeated);

    x.clear();
    double c = -4;
    for (int i = 0; i < 3000; ++i, c += 1e-5) {
        x.push_back(c);  // 0.03 cycles for 3,000 points: no left partner for long
    }
    for (int i = 0; i < 200; ++i, c += 0.01) {
        x.push_back(c);
    }
    for (int i = 0; i < 10; ++i, c += 0.7) {
        x.push_back(c);  // each step wider than any spacing
    }
    table.push_back(onLogGrid("very dense start, very sparse end", x));

    Series gauge{"gauge times every 0.001 h: sparse start, very dense end", {}, {}};
    for (int i = 1; i <= 6000; ++i) {
        gauge.t.push_back(0.001 * i);
        gauge.dp.push_back(50 * std::log(gauge.t.back()) + 0.1 * gauge.t.back() + 400);
    }
    table.push_back(gauge);

    x.clear();
    for (int i = 0; i < 200; ++i) {
        x.push_back(0.05 * i);  // partner distances fall on the spacings up to rounding
    }
    table.push_back(onLogGrid("steps of exactly 0.05 cycles", x));

    Series falling = onLogGrid("pressure change rising and falling", {});
    for (int i = 0; i < 800; ++i) {
        falling.t.push_back(std::pow(10.0, -2 + 0.007 * i + 0.003 * noise.next()));
        falling.dp.push_back(20 + 5 * std::sin(i / 15.0) + 0.2 * noise.next());
    }
    std::sort(falling.t.begin(), falling.t.end());
    table.push_back(falling);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    x.clear();
    for (int i = 0; i < 1000; ++i) {
        x.push_back(-1 + 0.004 * i);
    }
    Series invalid = onLogGrid("points without a time or a pressure change among the others", x);
    const double bad[][2] = {{0, 1}, {-1, 1}, {nan, 1}, {inf, 1}, {1, nan}, {1, inf}};
    for (std::size_t i = 0, b = 0; i < invalid.t.size(); i += 37, b = (b + 1) % 6) {
        invalid.t[i] *= bad[b][0];
        invalid.dp[i] *= bad[b][1];
    }
    table.push_back(invalid);

    table.push_back(gasMultirate(10000));

    Series shuffled = onLogGrid("times out of order", {});
    for (int i = 0; i < 600; ++i) {
        shuffled.t.push_back(std::pow(10.0, 3 * (noise.next() + 1)));
        shuffled.dp.push_back(radialDp(shuffled.t.back()) + noise.next());
    }
    table.push_back(shuffled);

    x.clear();
    for (int i = 0; i < 500; ++i) {
        x.push_back(-2 + 0.01 * i);
    }
    Series swapped = onLogGrid("ascending but for one swapped pair", x);
    std::swap(swapped.t[300], swapped.t[301]);
    table.push_back(swapped);

    // Point 1 has a left partner but none on the right, which ends the series; point 2 would
    // have both.
    table.push_back(onLogGrid("out of order, a point without a right partner", {0, 1, 0.82, 1.18}));

    for (int n = 0; n <= 3; ++n) {
        x.clear();
        for (int i = 0; i < n; ++i) {
            x.push_back(0.4 * i);
        }
        table.push_back(onLogGrid(std::to_string(n) + " points", x));
    }
    return table;
}

void expectSameAsWalk(const std::vector<DerivativePoint>& got,
                      const std::vector<DerivativePoint>& walked, const std::string& what) {
    ASSERT_EQ(got.size(), walked.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].index, walked[k].index) << what << " derivative point " << k;
        ASSERT_EQ(got[k].value, walked[k].value) << what << " derivative point " << k;
    }
}

const double kSpacings[] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5};

TEST(BourdetDerivative, ExactlyTheWalkedPartnersOnEveryGrid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Series& s : seriesTable()) {
        for (const double L : kSpacings) {
            const auto walked = walkedDerivative(s.t, s.dp, L);
            if (s.t.size() > 100) {
                EXPECT_GT(walked.size(), 2u) << s.shows << " L " << L;  // not a vacuous match
            }
            expectSameAsWalk(bourdetDerivative(s.t, s.dp, L), walked,
                             s.shows + " L " + std::to_string(L));
        }
        // Spacings the screens refuse still give the walk's answer: any other time, or none.
        for (const double L : {0.0, -1.0, 1e-12, 30.0, nan}) {
            expectSameAsWalk(bourdetDerivative(s.t, s.dp, L), walkedDerivative(s.t, s.dp, L),
                             s.shows + " odd spacing " + std::to_string(L));
        }
    }
}

TEST(BourdetDerivative, ArraysOfDifferentLengthsAreReadToTheShorter) {
    const Series s = onLogGrid("", {0, 0.3, 0.6, 0.9, 1.2});
    const std::vector<double> shortDp(s.dp.begin(), s.dp.begin() + 4);
    const auto d = bourdetDerivative(s.t, shortDp, 0.2);
    expectSameAsWalk(d, walkedDerivative(std::span(s.t).first(4), shortDp, 0.2), "short dp");
    EXPECT_EQ(d.size(), 2u);
}

// The record's derivative is the walk over its valid log-log points, in slot order.
void expectRecordMatchesWalk(CaseRecord r, const std::string& shows) {
    for (const double L : kSpacings) {
        r.derivSpacing = L;
        preparePlotData(r);
        std::vector<int> slot;
        std::vector<double> t, dp;
        for (int i = 1; i <= r.nTest; ++i) {
            if (r.llValid[i]) {
                slot.push_back(i);
                t.push_back(r.tEq[i]);
                dp.push_back(r.dp[i]);
            }
        }
        const auto walked = walkedDerivative(t, dp, L);
        const std::string what = shows + " L " + std::to_string(L);
        ASSERT_EQ(r.nDer, static_cast<int>(walked.size())) << what;
        EXPECT_GT(r.nDer, 0) << what;
        for (int k = 1; k <= r.nDer; ++k) {
            const DerivativePoint& w = walked[static_cast<std::size_t>(k - 1)];
            ASSERT_EQ(r.logTDer[k], r.logTeq[slot[w.index]]) << what << " point " << k;
            ASSERT_EQ(r.logDer[k], std::log(w.value) / std::log(10.0)) << what << " point " << k;
        }
    }
}

TEST(PlotDataDerivative, ExampleCasesGetTheWalkedDerivative) {
    const auto examples =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".case") {
            continue;
        }
        const auto read = readCaseFile(entry.path().string());
        ASSERT_TRUE(read) << entry.path();
        expectRecordMatchesWalk(read.value().record, entry.path().filename().string());
        ++cases;
    }
    EXPECT_GE(cases, 4);
}

TEST(PlotDataDerivative, FullRecordsGetTheWalkedDerivative) {
    CaseRecord gas;  // in pseudopressure, 25 rates, 500 points: multirate times, sorted
    gas.fluidCode = FluidCode::GasPseudopressure;
    gas.gasGravity = 0.65;
    gas.Tres = 200;
    gas.semiMode = 2;
    gas.pInit = 4000;
    gas.nRate = kMaxRates;
    for (int j = 1; j <= kMaxRates; ++j) {
        gas.qOil[j] = 1000 + 200 * j;
        gas.tRate[j] = 4;
    }
    gas.nTest = kMaxTestPoints;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 100.0 * i / kMaxTestPoints;
        gas.tTest[i] = t;
        gas.pTest[i] = 4000 - 300 - 40 * std::log(t) - 8 * t;
    }
    expectRecordMatchesWalk(gas, "gas at 25 rates");

    CaseRecord oil;  // a buildup, with a few points outside the domains
    oil.fluidCode = FluidCode::Oil;
    oil.shutIn = 1;
    oil.pInit = 2500;
    oil.nRate = 1;
    oil.qOil[1] = 800;
    oil.tRate[1] = 200;
    oil.tp = 200;
    oil.nTest = kMaxTestPoints;
    Noise noise;
    for (int i = 1; i <= kMaxTestPoints; ++i) {
        const double t = 0.001 * std::pow(10.0, 5.0 * (i - 1) / (kMaxTestPoints - 1));
        oil.tTest[i] = t;
        oil.pTest[i] = 2500 + 600 - 40 * std::log10((200 + t) / t) + 0.3 * noise.next();
    }
    oil.tTest[7] = 0;
    oil.pTest[100] = oil.pInit;
    oil.tTest[250] = oil.tTest[249];
    expectRecordMatchesWalk(oil, "oil buildup");
    std::swap(oil.tTest[300], oil.tTest[301]);
    expectRecordMatchesWalk(oil, "oil buildup with two readings out of order");
}

}  // namespace
