#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernels/gas.h"
#include "kernels/pseudopressure.h"
#include "review/cartesian_plot.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Reservoir {
    double pInit;  // psia
    double q;      // MCF/day
    double ct;     // 1/psi
    double Bo;     // whatever the record holds in the FVF box
};

constexpr double kArea = 20 * 43560.0;  // ft^2
constexpr double kH = 25, kPhi = 0.15;
constexpr int kPoints = 60;
constexpr double kPointSpacing = 5;  // hours

CaseRecord gasCase(const Reservoir& res) {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
    r.shutIn = 0;
    r.gasGravity = 0.7;
    r.Tres = 200;
    r.pInit = res.pInit;
    r.qLast = res.q;
    r.ct = res.ct;
    r.Bo = res.Bo;
    r.h = kH;
    r.phi = kPhi;
    return r;
}

double gasFvf(const CaseRecord& r, double p) {
    return gasBgViscosity(r, p, gasZFactor(r, p)).Bg;
}

// A closed gas reservoir in pseudo-steady state from the first hour: dp/dt = -q Bg / (24 ct Vp)
// with Bg at the current pressure, integrated by RK4 in small steps, then turned into m(p).
CaseRecord closedGasDrawdown(const Reservoir& res) {
    CaseRecord r = gasCase(res);
    const double vp = kArea * kH * kPhi / 5.615;  // bbl
    auto rate = [&](double p) { return -res.q * gasFvf(r, p) / (24 * res.ct * vp); };
    constexpr int kStepsPerPoint = 500;
    const double dt = kPointSpacing / kStepsPerPoint;
    double p = res.pInit;
    r.nTest = kPoints;
    for (int i = 1; i <= kPoints; ++i) {
        for (int s = 0; s < kStepsPerPoint; ++s) {
            const double k1 = rate(p);
            const double k2 = rate(p + 0.5 * dt * k1);
            const double k3 = rate(p + 0.5 * dt * k2);
            const double k4 = rate(p + dt * k3);
            p += dt * (k1 + 2 * k2 + 2 * k3 + k4) / 6;
        }
        r.tTest[i] = kPointSpacing * i;
        r.pTest[i] = p;
    }
    pseudopressureTransform(r);
    return r;
}

TEST(GasDrainageRadius, PssLineOnPseudopressureGivesBackTheArea) {
    struct Case {
        const char* what;
        Reservoir res;
        int first, second;  // test points the line is drawn through
    };
    const Case cases[] = {
        {"moderate pressure, no FVF in the record", {3000, 5000, 2e-4, 0}, 15, 57},
        {"an FVF typed in the hidden box is not used", {3000, 5000, 2e-4, 5}, 15, 57},
        {"high pressure, z well below 1", {6500, 8000, 8e-5, 0}, 10, 60},
        {"low pressure, a steep decline", {1200, 4000, 5e-4, 0}, 5, 40},
    };
    const double radius = std::sqrt(kArea / kPi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseRecord r = closedGasDrawdown(c.res);
        // The decline spans enough pressure for the m(p) curve to matter.
        ASSERT_GT(r.pTest[c.first] - r.pTest[c.second], 0.08 * c.res.pInit);

        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        ASSERT_TRUE(plot.usable());
        auto at = [&](int i) {
            return PlotPoint{plot.xScale() * r.tTest[i], plot.yScale() * (r.mpTest[i] - r.pMin)};
        };
        plot.press(canvas, r, CartesianOption::PssLine, at(c.first));
        const auto result = plot.press(canvas, r, CartesianOption::PssLine, at(c.second));
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(result->radius.has_value()) << result->line;
        // The m(p) line is slightly curved (dm/dt goes with 1 / mu); a pressure taken at the
        // wrong place along it is already 2-3 % off.
        EXPECT_NEAR(r.reCart, radius, 0.005 * radius);
        EXPECT_EQ(result->line,
                  "Drainage radius =" + std::to_string(std::lround(r.reCart)) + ". ft.");
    }
}

TEST(GasDrainageRadius, MissingGasInputsAreNamed) {
    struct Case {
        const char* what;
        double CaseRecord::*field;
        double value;
        std::string line;
    };
    const Case cases[] = {
        {"no gas gravity", &CaseRecord::gasGravity, 0,
         "No drainage radius: the gas gravity is missing."},
        {"negative gas gravity", &CaseRecord::gasGravity, -0.6,
         "No drainage radius: the gas gravity is below zero."},
        {"no temperature", &CaseRecord::Tres, 0,
         "No drainage radius: the reservoir temperature is missing."},
        {"no compressibility", &CaseRecord::ct, 0,
         "No drainage radius: the total compressibility is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseRecord r = closedGasDrawdown({3000, 5000, 2e-4, 1.2});
        r.*c.field = c.value;
        r.reCart = 1234;
        RecordingCanvas canvas;
        CartesianPlot plot;
        plot.redraw(canvas, r);
        plot.press(canvas, r, CartesianOption::PssLine, {10, 50});
        const auto result = plot.press(canvas, r, CartesianOption::PssLine, {90, 10});
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->radius.has_value());
        EXPECT_EQ(result->line, c.line);
        EXPECT_EQ(r.reCart, 1234);
    }

    // Pressures at or below the base have no m(p) to find a pressure from.
    CaseRecord r = gasCase({3000, 5000, 2e-4, 0});
    r.nTest = 2;
    r.tTest[1] = 1;
    r.tTest[2] = 2;
    r.pTest[1] = r.pTest[2] = 14;
    pseudopressureTransform(r);
    const auto result = drainageRadius(r, -0.5, 0);
    EXPECT_FALSE(result.radius.has_value());
    EXPECT_EQ(result.line, "No drainage radius: the test pressures have no pseudopressure.");
}

}  // namespace
