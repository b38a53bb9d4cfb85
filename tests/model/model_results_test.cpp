// The results only a model gives, against values that do not come from the model's code.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "model/model.h"
#include "model/model_response.h"
#include "support/model_cases.h"

namespace {

CaseRecord oilCase() {
    CaseRecord r = modelcase::oilWell(4000);
    r.nRate = 1;
    r.qOil[1] = 500;
    r.tRate[1] = 100;
    r.nTest = 2;
    r.tTest[1] = 1;
    r.tTest[2] = 100;
    return r;
}

// log10 pD' of the ONETYPE derivative curve of CDe2s = 1e3 (block 16 + 6) at log10 z, by
// linear interpolation between its points.
double oneTypeDerivative(double logZ) {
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
    for (int block = 1; block <= 2 * n; ++block) {
        int m = 0;
        s >> m;
        std::vector<double> x(m), y(m);
        for (int i = 0; i < m; ++i) {
            s >> x[i] >> y[i];
        }
        if (block == n + 6) {
            for (int i = 1; i < m; ++i) {
                if (x[i] >= logZ) {
                    return y[i - 1] + (y[i] - y[i - 1]) * (logZ - x[i - 1]) / (x[i] - x[i - 1]);
                }
            }
        }
    }
    return NAN;
}

TEST(ModelResults, RadiusOfInvestigationAtTheEndOfTheTest) {
    ModelParameters p;
    p.k = 50;
    const auto got = modelResults(oilCase(), makeModel({}, p).value());
    ASSERT_TRUE(got.ok()) << got.error();
    // sqrt(50 x 100 / (948 x 0.18 x 1.2 x 15e-6)), worked by hand.
    EXPECT_NEAR(*got.value().radiusOfInvestigation, 1275.88, 0.01);
    EXPECT_FALSE(got.value().endOfStorage.has_value());
    EXPECT_FALSE(got.value().pseudoSteadyState.has_value());
}

// Without skin, CD = 1000 is the ONETYPE curve CDe2s = 1e3: at the end of storage that file's
// derivative stands 1 % above its radial value 0.5.
TEST(ModelResults, StorageEndsWhereTheDerivativeComesWithinOnePercent) {
    const CaseRecord r = oilCase();
    const double CD = 1000;
    ModelParameters p;
    p.k = 50;
    p.C = CD * r.phi * r.ct * r.h * r.rw * r.rw / 0.8936;
    const Model m = makeModel({}, p).value();
    const auto got = modelResults(r, m);
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_TRUE(got.value().endOfStorage.has_value());
    const double tDPerHour = modelGroups(r, m).value().tDPerHour;
    const double z = *got.value().endOfStorage * tDPerHour / CD;
    EXPECT_NEAR(std::pow(10.0, oneTypeDerivative(std::log10(z))) / 0.5, 1.01, 0.002) << z;
}

// A closed circle or centred square is in pseudo-steady state, in pD, from tDA = 0.1 (Earlougher
// 1977); its derivative comes within 1 % a little later.
TEST(ModelResults, ClosedBoundariesReachPseudoSteadyState) {
    const CaseRecord r = oilCase();
    struct Row {
        BoundaryKind boundary;
        double area;  // ft^2
    };
    const Row rows[] = {{BoundaryKind::ClosedCircle, std::numbers::pi * 1000 * 1000},
                        {BoundaryKind::ClosedRectangle, 2000.0 * 2000}};
    for (const Row& row : rows) {
        ModelParameters p;
        p.k = 50;
        p.re = 1000;
        p.xe = p.ye = 2000;
        p.xw = p.yw = 1000;
        const auto got = modelResults(r, makeModel({{}, {}, row.boundary}, p).value());
        ASSERT_TRUE(got.ok()) << got.error();
        ASSERT_TRUE(got.value().pseudoSteadyState.has_value());
        const double tDA =
            *got.value().pseudoSteadyState * 0.0002637 * p.k / (r.phi * r.muo * r.ct * row.area);
        EXPECT_GT(tDA, 0.1);
        EXPECT_LT(tDA, 0.2);
    }
}

}  // namespace
