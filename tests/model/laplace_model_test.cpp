// The dimensionless well with storage and skin against values that do not come from this code:
// the committed ONETYPE file (written by the type-curve generator from its own transform) and
// the radial-flow asymptotes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/laplace_model.h"

namespace {

// The CDe2s of the ONETYPE curves, in file order.
const double kCDe2s[] = {0.3, 1,    3,    10,   1e2,  1e3,  1e4,  1e6,
                         1e8, 1e10, 1e15, 1e20, 1e30, 1e40, 1e50, 1e60};

struct Curve {
    std::vector<double> logZ, logValue;
};

// The file's plain layout: N, then 2N blocks of a count and that many x, y pairs (log10 of
// tD/CD and of pD, then of pD'), separated by commas or blanks.
std::vector<Curve> readOneType() {
    std::ifstream in("data/typecurves/ONETYPE");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    for (char& c : text) {
        c = c == ',' ? ' ' : c;
    }
    std::istringstream s(text);
    int n = 0;
    s >> n;
    std::vector<Curve> curves(2 * n);
    for (Curve& c : curves) {
        int m = 0;
        s >> m;
        for (int i = 0; i < m; ++i) {
            double x = 0, y = 0;
            s >> x >> y;
            c.logZ.push_back(x);
            c.logValue.push_back(y);
        }
    }
    return curves;
}

// A well of CDe2s = CD e^2s: s = 0 while CD reaches it (the finite-radius well the file has too),
// and beyond a positive skin (the model's real skin, where the file takes the effective radius).
DimensionlessModel wellOf(double cde2s) {
    DimensionlessModel m;
    m.CD = std::min(cde2s, 1e4);
    m.skin = 0.5 * std::log(cde2s / m.CD);
    return m;
}

TEST(StorageAndSkin, MatchesEveryOneTypeCurveWithin0_2Percent) {
    const std::vector<Curve> curves = readOneType();
    ASSERT_EQ(curves.size(), 32u);
    const InversionChoice talbot{InversionMethod::Talbot};
    for (int j = 0; j < 16; ++j) {
        const DimensionlessModel m = wellOf(kCDe2s[j]);
        const double scale = m.CD;  // tD per z
        const ModelInverter inverter(m, talbot);
        for (int which = 0; which < 2; ++which) {
            const Curve& c = curves[j + 16 * which];
            ASSERT_FALSE(c.logZ.empty());
            for (std::size_t i = 0; i < c.logZ.size(); ++i) {
                const double z = std::pow(10.0, c.logZ[i]);
                const ModelValue v = inverter.at(z * scale);
                const double got = which == 0 ? v.pD : v.pDPrime;
                const double want = std::pow(10.0, c.logValue[i]);
                EXPECT_NEAR(got / want, 1.0, 0.002)
                    << "CDe2s " << kCDe2s[j] << (which ? " pD'" : " pD") << " z " << z;
            }
        }
    }
}

// Radial flow: pD = 0.5 (ln tD + 0.80907) + s, 0.80907 = ln 4 - Euler's gamma (Jacob and Cooper
// 1946 with the skin of van Everdingen 1953); the storage has long ended.
TEST(StorageAndSkin, LateTimeIsTheSemilogLine) {
    struct Row {
        double CD, skin, tD;
        InversionChoice inversion;
    };
    const Row rows[] = {
        {0, 0, 1e6, {}},
        {0, 5, 1e7, {}},
        {1e3, 3, 1e10, {}},
        {1e3, 3, 1e10, {InversionMethod::Talbot}},
        {10, 20, 1e8, {InversionMethod::Stehfest, 16}},
    };
    for (const Row& r : rows) {
        const ModelInverter inverter({ModelKind{}, r.CD, r.skin}, r.inversion);
        const ModelValue v = inverter.at(r.tD);
        EXPECT_NEAR(v.pD, 0.5 * (std::log(r.tD) + 0.80907) + r.skin, 1e-4)
            << r.CD << " " << r.skin << " " << r.tD;
        EXPECT_NEAR(v.pDPrime, 0.5, 1e-4);
    }
}

// While the well only fills, pD = pD' = tD / CD.
TEST(StorageAndSkin, EarlyTimeIsTheUnitSlope) {
    struct Row {
        double CD, skin, tD;
    };
    const Row rows[] = {{1e2, 0, 1e-3}, {1e3, 3, 1e-2}, {1e4, 10, 0.1}, {1e3, 30, 1}};
    for (const InversionMethod method : {InversionMethod::Stehfest, InversionMethod::Talbot}) {
        for (const Row& r : rows) {
            const ModelInverter inverter({ModelKind{}, r.CD, r.skin}, {method});
            const ModelValue v = inverter.at(r.tD);
            EXPECT_NEAR(v.pD / (r.tD / r.CD), 1.0, 1e-3) << r.CD << " " << r.tD;
            EXPECT_NEAR(v.pDPrime / (r.tD / r.CD), 1.0, 1e-3) << r.CD << " " << r.tD;
        }
    }
}

// The grid that serves many times at once keeps the exact inversion's digits.
TEST(StorageAndSkin, ManyTimesAtOnceAgreeWithOneByOne) {
    const ModelInverter inverter({ModelKind{}, 1e3, 4}, {InversionMethod::Talbot});
    std::vector<double> t;
    for (int i = 0; i < 400; ++i) {
        t.push_back(0.37 * std::pow(10.0, i / 47.0));
    }
    const std::vector<ModelValue> many = inverter.atAscending(t);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const ModelValue one = inverter.at(t[i]);
        EXPECT_NEAR(many[i].pD / one.pD, 1.0, 1e-6) << t[i];
        EXPECT_NEAR(many[i].pDPrime / one.pDPrime, 1.0, 1e-4) << t[i];
    }
}

}  // namespace
