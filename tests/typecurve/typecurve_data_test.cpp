#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "typecurve/typecurve_file.h"
#include "typecurve/typecurve_physics.h"
#include "typecurve/typecurve_tables.h"

// The committed type-curve files: their structure, and every stored point against the solution.

namespace {

namespace fs = std::filesystem;

const fs::path kData =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "typecurves";

TypeCurveSet load(TypeCurveFile kind) {
    Result<TypeCurveSet> r = loadTypeCurveFile(kData / std::string(typeCurveFileName(kind)), kind);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? std::move(r).value() : TypeCurveSet{};
}

struct Layout {
    TypeCurveFile kind;
    int groupSize;
    double xMin, xMax;  // the plot's drawing area in log10 of the time group
};

const Layout kLayouts[] = {{TypeCurveFile::OneType, 16, -2, 4.5},
                           {TypeCurveFile::TwoType, 25, -2, 4.5},
                           {TypeCurveFile::FrcType, 9, -3, 3.5}};
constexpr double kYMin = -1.5;
constexpr double kYMax = 2.5;

TEST(TypeCurveData, StructureOfEveryFile) {
    for (const Layout& l : kLayouts) {
        const TypeCurveSet set = load(l.kind);
        ASSERT_EQ(set.groupSize, l.groupSize);
        ASSERT_EQ(int(set.curves.size()), typeCurveBlockCount(l.kind, l.groupSize));
        for (const TypeCurve& c : set.curves) {
            const auto& p = c.points;
            ASSERT_GE(p.size(), 10u) << c.number;
            ASSERT_LE(p.size(), size_t(kMaxCurvePoints)) << c.number;
            for (size_t k = 1; k < p.size(); ++k) {
                EXPECT_GT(p[k].x, p[k - 1].x) << c.number << " point " << k + 1;
                // Segments short enough to look smooth.
                EXPECT_LE(p[k].x - p[k - 1].x, 0.3 + 1e-9) << c.number;
            }
            // Each curve reaches (one point beyond) the edge of the drawing area at both ends,
            // except where the dual-porosity derivative transitions merge into pD' = 0.5.
            const bool derivativeTransition =
                l.kind == TypeCurveFile::TwoType && c.number > kTwoTypeLastPressure;
            const CurvePoint a = p.front();
            const CurvePoint b = p.back();
            if (!derivativeTransition) {
                EXPECT_TRUE(a.x < l.xMin || a.y < kYMin) << c.number;
                EXPECT_TRUE(b.x > l.xMax || b.y > kYMax) << c.number;
            } else {
                const bool fissureSide = c.number <= kTwoTypeLastFissureSide;
                const CurvePoint flat = fissureSide ? a : b;
                const CurvePoint low = fissureSide ? b : a;
                EXPECT_TRUE(std::abs(flat.y - std::log10(0.5)) < 0.01 || flat.x > l.xMax)
                    << c.number;
                EXPECT_TRUE(low.y < -1.0 || low.x > l.xMax) << c.number;
            }
        }
    }
}

double worstLogError(const TypeCurve& c, const std::vector<double>& exactY) {
    double worst = 0;
    for (size_t k = 0; k < c.points.size(); ++k) {
        worst = std::max(worst, std::abs(c.points[k].y - exactY[k]));
    }
    return worst;
}

TEST(TypeCurveData, OneTypeAgreesWithTheSolution) {
    const TypeCurveSet set = load(TypeCurveFile::OneType);
    ASSERT_EQ(set.curves.size(), 32u);
    for (int j = 0; j < 32; ++j) {
        const double c = kOneTypeCDe2s[j % 16];
        std::vector<double> exact;
        for (const CurvePoint& p : set.curves[j].points) {
            const CurveValue v = storageSkin(c, std::pow(10.0, p.x));
            exact.push_back(std::log10(j < 16 ? v.pD : v.pDPrime));
        }
        EXPECT_LT(worstLogError(set.curves[j], exact), 1e-6) << "curve " << j + 1;
    }
}

TEST(TypeCurveData, TwoTypeAgreesWithTheClosedForms) {
    const TypeCurveSet set = load(TypeCurveFile::TwoType);
    ASSERT_EQ(set.curves.size(), 25u);
    for (int j = 1; j <= 25; ++j) {
        const double par = kTwoTypeParameter[j - 1];
        std::vector<double> exact;
        for (const CurvePoint& p : set.curves[j - 1].points) {
            const double z = std::pow(10.0, p.x);
            const double v = j <= kTwoTypeLastPressure      ? dualPorosityPressure(par, z)
                             : j <= kTwoTypeLastFissureSide ? dualPorosityFissureDerivative(par, z)
                                                            : dualPorosityTotalDerivative(par, z);
            exact.push_back(std::log10(v));
        }
        EXPECT_LT(worstLogError(set.curves[j - 1], exact), 1e-6) << "curve " << j;
    }
}

TEST(TypeCurveData, FrcTypeAgreesWithTheSolution) {
    const TypeCurveSet set = load(TypeCurveFile::FrcType);
    ASSERT_EQ(set.curves.size(), 18u);
    for (int j = 0; j < 18; ++j) {
        const double xeXf = kFrcTypeXeXf[j % 9];
        const bool derivative = j >= 9;
        std::vector<double> ts;
        for (const CurvePoint& p : set.curves[j].points) {
            ts.push_back(std::pow(10.0, p.x));
        }
        std::vector<double> exact;
        const std::vector<CurveValue> v = fractureCurve(xeXf, ts);
        for (size_t k = 0; k < ts.size(); ++k) {
            exact.push_back(std::log10(derivative ? v[k].pDPrime : v[k].pD));
        }
        EXPECT_LT(worstLogError(set.curves[j], exact), 1e-6) << "curve " << j + 1;
        if (std::isinf(xeXf)) {
            std::vector<double> closed;
            for (double t : ts) {
                const CurveValue c = fractureInfiniteClosedForm(t);
                closed.push_back(std::log10(derivative ? c.pDPrime : c.pD));
            }
            EXPECT_LT(worstLogError(set.curves[j], closed), 1e-6) << "curve " << j + 1;
        }
    }
}

}  // namespace
