#include "semilog/semilog_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "case/numbers.h"
#include "kernels/pseudopressure.h"
#include "plot/markers.h"
#include "support/recording_canvas.h"

namespace {

// A buildup whose semilog axes start at 0, so a line given with unit scales is in data units:
// x the Horner value, y psia. 500 STB/d, 1 cp, 1.2 RVB/STB, 50 ft.
CaseRecord buildup() {
    CaseRecord r;
    r.shutIn = 1;
    r.fluidCode = FluidCode::Oil;
    r.semiMode = 1;
    r.nRate = 1;
    r.qOil[1] = 500;
    r.qLast = 500;
    r.tp = 100;
    r.muo = 1;
    r.Bo = 1.2;
    r.h = 50;
    r.phi = 0.2;
    r.ct = 1e-5;
    r.rw = 0.3;
    r.pInit = 2500;
    return r;
}

// Falling by 40 psi per cycle of Horner time from 3000 psia at Horner time ratio 1.
const SemilogScale kDataUnits{0, 0, 1, 1};
const SemilogLine kLine{{0, 3000}, {2, 2920}, kDataUnits};

SemilogResults analyse(const CaseRecord& r, const FractureLines& f = {},
                       const SemilogLine& line = kLine) {
    return semilogAnalysis(r, line, f);
}

bool hasLine(const SemilogResults& res, const std::string& line) {
    for (const auto& l : res.lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

std::string joined(const SemilogResults& res) {
    std::string all;
    for (const auto& l : res.lines) {
        all += l + "\n";
    }
    return all;
}

bool printable(const SemilogResults& res) {
    const std::string all = joined(res);
    return all.find("nan") == std::string::npos && all.find("inf") == std::string::npos;
}

TEST(SemilogResults, WorkedBuildup) {
    const auto res = analyse(buildup());
    EXPECT_TRUE(hasLine(res, "Permeability =48.78 md.")) << joined(res);
    ASSERT_TRUE(res.p1);
    EXPECT_NEAR(*res.p1, 2919.83, 0.005);  // -40 log10(101) + 3000
    EXPECT_DOUBLE_EQ(res.intercept, 3000);
    ASSERT_EQ(res.lines.size(), 7u);
    EXPECT_EQ(res.lines[1].rfind("Skin Factor =", 0), 0u);
    EXPECT_EQ(res.lines[2].rfind("Flow Efficiency =", 0), 0u);
    EXPECT_EQ(res.lines[2].back(), '%');
    // Then the line's own numbers: p* at Horner time 1 is the intercept.
    EXPECT_EQ(res.lines[3], "Semilog Slope =40. psi/cycle.");
    EXPECT_EQ(res.lines[4], "p* =3000. psia.");
    EXPECT_EQ(res.lines[5], "p1hr =2920. psia.");
    EXPECT_EQ(res.lines[6], "Skin Pressure Drop =" +
                                formatPicture(0.87 * 40 * *res.skinFactor, "####.") + " psi.");
    EXPECT_TRUE(res.typeCurveMatching);
}

// A textbook Horner buildup worked by hand, with a short producing time so that the Horner term
// of the skin weighs: q = 250 STB/D, B = 1.136, mu = 0.8 cp, h = 69 ft, phi = 0.039,
// ct = 17e-6 1/psi, rw = 0.198 ft, tp = 20 h, pwf = 2600 psia; the line falls 40 psi per cycle of
// Horner time from p* = 3000 psia.
//   k   = 162.6 q B mu / (m h) = 162.6 x 250 x 1.136 x 0.8 / (40 x 69) = 36942.72 / 2760
//       = 13.38504 md
//   p1hr = p* - m log10(tp + 1) = 3000 - 40 x 1.322219 = 2947.1112 psia
//   s   = 1.151 [(p1hr - pwf) / m - log10(k / (mu phi ct rw^2)) + 3.23 + log10((tp + 1) / tp)]
//       = 1.151 [347.1112 / 40 - log10(16.73130 / 2.599225e-8) + 3.23 + log10(1.05)]
//       = 1.151 [8.677781 - 8.808686 + 3.23 + 0.021189] = 1.151 x 3.120284 = 3.591447
//   FE  = (p* - pwf - 0.87 m s) / (p* - pwf) = (400 - 0.87 x 40 x 3.591447) / 400
//       = (400 - 124.9824) / 400 = 0.687544
// The lines round s to two decimals, so the values are checked beside them: 3.2275 for 3.23
// moves s by 0.003, the Horner term by 0.024, and 0.868 for 0.87 moves FE by 0.0007.
TEST(SemilogResults, HornerBuildupWorkedByHand) {
    CaseRecord r = buildup();
    r.qOil[1] = 250;
    r.qLast = 250;
    r.Bo = 1.136;
    r.muo = 0.8;
    r.h = 69;
    r.phi = 0.039;
    r.ct = 17e-6;
    r.rw = 0.198;
    r.tp = 20;
    r.pInit = 2600;
    const auto res = analyse(r, {}, SemilogLine{{0, 3000}, {2, 2920}, kDataUnits});
    ASSERT_TRUE(res.perm && res.skinFactor && res.flowEfficiency && res.p1) << joined(res);
    EXPECT_NEAR(*res.perm, 13.38504, 5e-6);
    EXPECT_NEAR(*res.p1, 2947.1112, 5e-5);
    EXPECT_NEAR(*res.skinFactor, 3.591447, 5e-6);
    EXPECT_NEAR(*res.flowEfficiency, 0.687544, 5e-7);
    EXPECT_EQ(res.lines,
              (std::vector<std::string>{"Permeability =13.39 md.", "Skin Factor =3.59",
                                        "Flow Efficiency =68.75%", "Semilog Slope =40. psi/cycle.",
                                        "p* =3000. psia.", "p1hr =2947. psia.",
                                        "Skin Pressure Drop =125. psi."}))
        << joined(res);
}

// The MBH fits on both sides of their breaks: the cubic and the line do not quite meet.
TEST(SemilogResults, MbhFitsAtTheirBreaks) {
    const struct {
        std::int16_t injection;
        double tDA, pD, tolerance;
    } cases[] = {
        {0, 0.11 * (1 - 1e-9), 1.2901, 1e-4},
        {0, 0.11 * (1 + 1e-9), 1.2687, 1e-3},
        {1, 5 * (1 - 1e-9), 3.5207, 1e-4},
        {1, 5 * (1 + 1e-9), 3.5104, 1e-3},
        {0, 0.005, 0, 1e-9},
        {1, 0.02, 0, 1e-9},
    };
    for (const auto& k : cases) {
        CaseRecord r = buildup();
        r.injection = k.injection;
        const double lam = 162.6 * 500 * 1.2 / (40 * 50);  // 48.78 md / 1 cp
        r.area = 0.000264 * lam * r.tp / (r.phi * r.ct * k.tDA);
        r.re = std::sqrt(r.area / 3.1416);
        const auto res = analyse(r);
        ASSERT_TRUE(res.mbhPressure) << joined(res);
        EXPECT_NEAR(std::abs(*res.mbhPressure - 3000) / (0.434 * 40), k.pD, k.tolerance)
            << k.injection << " " << k.tDA;
        EXPECT_EQ(*res.mbhPressure > 3000, k.injection == 1 && k.pD > 0);
        EXPECT_EQ(res.dietzPressure.has_value(), k.injection == 0 && k.tDA > 0.1) << k.tDA;
    }
}

// xe is half the side of the square of the area, or the Cartesian drainage radius.
TEST(SemilogResults, DrainageHalfLength) {
    CaseRecord r = buildup();
    r.area = 40 * 43560;
    EXPECT_DOUBLE_EQ(analyse(r).xe, 660);
    r.reCart = 745;
    const auto res = analyse(r);
    EXPECT_DOUBLE_EQ(res.xe, 745);
    EXPECT_TRUE(hasLine(res, "Drainage radius =745. ft."));
    CaseRecord stored = r;
    storeSemilogResults(stored, res);
    EXPECT_DOUBLE_EQ(stored.xe, 745);
}

// A linear-flow line on a drawdown: no correction of the semilog slope, the fracture family for
// the type curves, and the half-length with its fracture skin.
TEST(SemilogResults, FracturedDrawdownChoosesFractureFamily) {
    CaseRecord r = buildup();
    r.shutIn = 0;
    r.tp = 0;
    r.area = 40 * 43560;
    const auto res = analyse(r, {50, 2500, 0, 0}, {{0, 2460}, {2, 2540}, kDataUnits});
    EXPECT_EQ(res.fractureFactor, 1);
    ASSERT_TRUE(res.xf);
    // 0.3187 / 50 sqrt(40 x 600 / (0.2 x 1e-5 x 50))
    EXPECT_NEAR(*res.xf, 0.3187 / 50 * std::sqrt(40 * 600 / (0.2 * 1e-5 * 50)), 1e-9);
    EXPECT_EQ(res.lines[0], "Fracture Half-Length =99. ft.");
    EXPECT_NE(joined(res).find("Fracture Skin ="), std::string::npos);
    r.tcFamily = 1;
    storeSemilogResults(r, res);
    EXPECT_EQ(r.tcFamily, 3);
    EXPECT_DOUBLE_EQ(r.xf, *res.xf);
}

// Fracture capacity and half-length from a bilinear-flow line made by the published relation
// dp = 44.1 q B mu / (h sqrt(kf w) (phi mu ct k)^0.25) t^0.25 at 0.5 cp, with the end of bilinear
// flow dp = 194.9 q B mu / (k h FCD); and the same in m(p) for gas (q B mu -> 1422/141.2 q T).
TEST(SemilogResults, BilinearFlowKeepsTheViscosity) {
    for (const bool gas : {false, true}) {
        CaseRecord r = buildup();
        r.shutIn = 0;
        r.tp = 0;
        r.muo = 0.5;
        r.fluidCode = gas ? FluidCode::GasPseudopressure : FluidCode::Oil;
        r.Tres = 200;
        const double k = 10, kfw = 500, xf = 10;  // FCD 5
        const double unit = gas ? 1e6 : 1;
        const double qBmu = gas ? 1422 / 141.2 * r.qLast * (r.Tres + 460) : r.qLast * r.Bo * r.muo;
        const double m = (gas ? 1637 * r.qLast * (r.Tres + 460) : 162.6 * qBmu) / (k * r.h) / unit;
        const double bilSlope =
            44.1 * qBmu / (r.h * std::sqrt(kfw) * std::pow(r.phi * r.muo * r.ct * k, 0.25)) / unit;
        const double dpEnd = 194.9 * qBmu / (k * r.h * kfw / (k * xf)) / unit;
        const auto res = analyse(r, {0, 0, bilSlope, dpEnd}, {{0, 0}, {1, m}, kDataUnits});
        EXPECT_TRUE(hasLine(res, "Fracture Capacity =500. md-ft.")) << gas << joined(res);
        EXPECT_TRUE(hasLine(res, "Bilinear Frac Half-Length =10. ft.")) << gas << joined(res);
    }
}

// Inputs a formula cannot use: a line that says what is missing, the lines that can still be
// computed, nothing stored that was not computed, never NaN or infinity.
TEST(SemilogResults, UnusableInputsAreNamed) {
    struct Case {
        const char* what;
        std::function<void(CaseRecord&, SemilogLine&, FractureLines&)> change;
        std::string expected;
        bool perm, skin;
    };
    const Case cases[] = {
        {"vertical line", [](auto&, auto& l, auto&) { l.end.x = l.start.x; },
         "Semilog Line: vertical, no slope; pick it again", false, false},
        {"flat line", [](auto&, auto& l, auto&) { l.end.y = l.start.y; },
         "Semilog Line: flat, no slope; pick it again", false, false},
        {"no producing time", [](auto& r, auto&, auto&) { r.tp = 0; },
         "Skin Factor: producing time is 0", true, false},
        {"no net pay", [](auto& r, auto&, auto&) { r.h = 0; }, "Permeability: net pay is 0", false,
         false},
        {"no porosity", [](auto& r, auto&, auto&) { r.phi = 0; }, "Skin Factor: porosity is 0",
         true, false},
        {"no compressibility", [](auto& r, auto&, auto&) { r.ct = 0; },
         "Skin Factor: total compressibility is 0", true, false},
        {"no viscosity", [](auto& r, auto&, auto&) { r.muo = 0; }, "Permeability: viscosity is 0",
         false, false},
        {"negative FVF", [](auto& r, auto&, auto&) { r.Bo = -1; },
         "Permeability: formation volume factor is below 0", false, false},
        {"no rate", [](auto& r, auto&, auto&) { r.qLast = 0; }, "Permeability: rate is 0", false,
         false},
        {"no wellbore radius", [](auto& r, auto&, auto&) { r.rw = 0; },
         "Skin Factor: wellbore radius is 0", true, false},
        {"extrapolated pressure equal to the start", [](auto& r, auto&, auto&) { r.pInit = 3000; },
         "Flow Efficiency: no pressure drop (average equals start pressure)", true, true},
        {"fracture longer than the drainage region",
         [](auto& r, auto&, auto& f) {
             r.area = 40 * 43560;
             f.linSlope = 5;
         },
         "Fracture Half-Length: xf/xe of 1.93 is beyond 1, no fracture factor", true, true},
        {"linear flow without a drainage area", [](auto&, auto&, auto& f) { f.linSlope = 50; },
         "Fracture Half-Length: drainage area is 0", true, true},
        {"bilinear flow without its end", [](auto&, auto&, auto& f) { f.bilSlope = 2; },
         "Bilinear Frac Half-Length: pressure change at the line's end is 0", true, true},
    };
    for (const Case& k : cases) {
        CaseRecord r = buildup();
        SemilogLine line = kLine;
        FractureLines fracture;
        k.change(r, line, fracture);
        const auto res = semilogAnalysis(r, line, fracture);
        EXPECT_TRUE(hasLine(res, k.expected)) << k.what << "\n" << joined(res);
        EXPECT_TRUE(printable(res)) << k.what << "\n" << joined(res);
        EXPECT_EQ(res.perm.has_value(), k.perm) << k.what;
        EXPECT_EQ(res.skinFactor.has_value(), k.skin) << k.what;
        EXPECT_EQ(hasLine(res, "Permeability =48.78 md."), k.perm) << k.what;
        EXPECT_FALSE(res.xf) << k.what;
        EXPECT_EQ(res.typeCurveMatching, k.perm) << k.what;

        CaseRecord stored = r;
        stored.perm = 7;
        stored.skinFactor = 7;
        stored.xf = 7;
        stored.tcFamily = 1;
        storeSemilogResults(stored, res);
        EXPECT_EQ(stored.perm == 7, !k.perm) << k.what;
        EXPECT_EQ(stored.skinFactor == 7, !k.skin) << k.what;
        EXPECT_EQ(stored.xf, 7) << k.what;
        EXPECT_EQ(stored.tcFamily, 1) << k.what;
    }
}

// A flowing test without a rate history is one rate period: p1 is the intercept.
TEST(SemilogResults, FlowingWithoutRateHistoryIsOneRate) {
    CaseRecord one = buildup();
    one.shutIn = 0;
    one.tp = 0;
    CaseRecord none = one;
    none.nRate = 0;
    const SemilogLine line{{0, 2460}, {2, 2540}, kDataUnits};
    const auto a = analyse(one, {}, line);
    const auto b = analyse(none, {}, line);
    ASSERT_TRUE(b.skinFactor && b.flowEfficiency) << joined(b);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_DOUBLE_EQ(*b.p1, 2460);
}

// Per-phase permeabilities; a phase without rate has none, and no oil in a gas-water case
// leaves the oil viscosity out of the mobility.
TEST(SemilogResults, MultiphasePermeabilities) {
    CaseRecord r = buildup();
    r.fluidCode = FluidCode::OilGasWater;
    r.qGas[1] = 800;  // 800 - 500 x 1.0 = 300 MCF/d free gas
    r.Rs = 1.0;
    r.qWater[1] = 100;
    r.mug = 0.02;
    r.Bg = 0.8;
    r.muw = 0.5;
    r.Bw = 1.0;
    auto res = analyse(r);
    EXPECT_TRUE(hasLine(res, "Oil Permeability =48.78 md.")) << joined(res);
    // 162.6 x 300 MCF/d x 0.02 cp x 0.8 RVB/MCF / (40 x 50)
    EXPECT_TRUE(hasLine(res, "Gas Permeability =.39 md.")) << joined(res);
    EXPECT_TRUE(hasLine(res, "Water Permeability =4.07 md.")) << joined(res);
    ASSERT_TRUE(res.mobility);
    EXPECT_NEAR(*res.mobility, 48.78 + 0.39024 / 0.02 + 4.065 / 0.5, 1e-6);

    r.fluidCode = FluidCode::GasWater;
    r.qLast = 0;
    r.qOil[1] = 0;
    r.muo = 0;
    r.Bo = 0;
    res = analyse(r);
    EXPECT_EQ(joined(res).find("Oil Permeability"), std::string::npos) << joined(res);
    EXPECT_TRUE(hasLine(res, "Gas Permeability =1.04 md.")) << joined(res);  // 800 MCF/d
    EXPECT_TRUE(res.skinFactor) << joined(res);
    EXPECT_TRUE(printable(res));
}

// The multirate semilog plot shows a per-unit-rate pressure change only when the multirate
// method made the log-log data; after its fallback the pressure change is plain.
TEST(SemilogResults, RateNormalisedSlopeOnlyWhenTheDataAre) {
    const struct {
        std::int16_t semiMode, llRateNormalised;
        double perm;
    } cases[] = {{1, 1, 48.78 / 500}, {1, 0, 48.78}, {2, 0, 48.78 / 500}};
    for (const auto& k : cases) {
        CaseRecord r = buildup();
        r.shutIn = 0;
        r.tp = 0;
        r.nRate = 3;
        r.qOil[3] = 500;
        r.semiMode = k.semiMode;
        r.llRateNormalised = k.llRateNormalised;
        const auto res = analyse(r);
        ASSERT_TRUE(res.perm);
        EXPECT_NEAR(*res.perm, k.perm, 1e-3 * k.perm) << k.semiMode << k.llRateNormalised;
    }
}

// The expected start and end of the semilog line on a buildup with a drainage radius.
TEST(SemilogResults, LineMarkers) {
    CaseRecord r = buildup();
    r.area = 40 * 43560;
    r.re = std::sqrt(r.area / 3.1416);
    SemilogLine line = kLine;
    line.scale = {0.5, 0, 25, 1};
    line.start.x = (0 - 0.5) * 25;
    line.end.x = (2 - 0.5) * 25;
    const auto res = semilogAnalysis(r, line, {});
    const double ta = 18.9 * r.phi * r.ct * r.re * r.re / 48.78;
    ASSERT_TRUE(res.startMarkerX && res.endMarkerX);
    EXPECT_NEAR(*res.startMarkerX, (std::log10((100 + ta) / ta) - 0.5) * 25, 1e-6);
    EXPECT_NEAR(*res.endMarkerX, (std::log10((100 + 20 * ta) / (20 * ta)) - 0.5) * 25, 1e-6);

    RecordingCanvas c;
    for (const Marker& m : semilogResultMarkers(res)) {
        drawMarker(c, m);
    }
    const auto lines = c.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, (Rgb{255, 0, 0}));
    EXPECT_DOUBLE_EQ(lines[0].y1, 53);
    EXPECT_DOUBLE_EQ(lines[0].y2, 57);
    EXPECT_EQ(c.texts()[0].text, "start");
    EXPECT_DOUBLE_EQ(c.texts()[0].x, *res.startMarkerX - 6);
    // Placed at y = 61, just above the frame; moved down to end at its top.
    EXPECT_DOUBLE_EQ(c.texts()[1].y, kFrameHeight);
    EXPECT_EQ(c.penColour(), colours::kBlack);

    r.injection = 1;  // a falloff has none
    EXPECT_FALSE(semilogAnalysis(r, line, {}).startMarkerX);
}

// m(p) back to pressure from a table climbing from the last test point in 50 psi rows.
TEST(SemilogResults, PseudopressureToPressure) {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
    r.shutIn = 1;
    r.gasGravity = 0.65;
    r.Tres = 200;
    r.pInit = 2000;
    r.nTest = 151;
    for (int i = 1; i <= r.nTest; ++i) {
        r.pTest[i] = 2000 + 20 * i;
    }
    pseudopressureTransform(r);
    CaseRecord cut = r;
    cut.nTest = 26;  // the table starts at 2520 psia and reaches 4970
    for (const int i : {26, 30, 60, 100, 148}) {
        EXPECT_NEAR(*pressureFromPseudopressure(cut, r.mpTest[i]), r.pTest[i], 0.5) << i;
    }
    // Below the first row and beyond the last the nearest two rows are extrapolated.
    EXPECT_NEAR(*pressureFromPseudopressure(cut, r.mpTest[20]), r.pTest[20], 5);
    EXPECT_GT(*pressureFromPseudopressure(cut, r.mpTest[151] + 200), 5000);

    CaseRecord noGas = cut;
    noGas.gasGravity = 0;
    EXPECT_FALSE(pressureFromPseudopressure(noGas, 500));
    CaseRecord noPoints = cut;
    noPoints.nTest = 0;
    EXPECT_FALSE(pressureFromPseudopressure(noPoints, 500));
}

// A gas falloff: the MBH value comes out as a pressure and the flow efficiency is measured in
// m(p) from m(pInit).
TEST(SemilogResults, GasFalloffAveragesInPseudopressure) {
    CaseRecord r;
    r.fluidCode = FluidCode::GasPseudopressure;
    r.shutIn = 1;
    r.injection = 1;
    r.semiMode = 1;
    r.gasGravity = 0.65;
    r.Tres = 200;
    r.qLast = 2000;
    r.tp = 100;
    r.muo = 0.02;
    r.h = 30;
    r.phi = 0.15;
    r.ct = 2e-4;
    r.rw = 0.3;
    r.pInit = 3500;
    r.nTest = 30;
    for (int i = 1; i <= r.nTest; ++i) {
        r.pTest[i] = 3400 - 5 * i;
    }
    pseudopressureTransform(r);
    const double p0 = r.mpTest[r.nTest] + 2;
    r.area = 40 * 43560;
    r.re = std::sqrt(r.area / 3.1416);
    const SemilogLine line{{0, p0}, {2, p0 + 20}, kDataUnits};
    const auto res = semilogAnalysis(r, line, {});
    ASSERT_TRUE(res.mbhPressure && res.flowEfficiency && res.skinFactor) << joined(res);
    EXPECT_GT(*res.mbhPressure, 3000);
    EXPECT_LT(*res.mbhPressure, 3400);
    EXPECT_FALSE(res.dietzPressure);
    CaseRecord at = r;
    at.nTest = 1;
    at.pTest[1] = *res.mbhPressure;
    pseudopressureTransform(at);
    const double mbar = at.mpTest[1];
    EXPECT_NEAR(*res.flowEfficiency, 1 - 0.87 * 10 * *res.skinFactor / (r.mpInit - mbar), 1e-3);
}

}  // namespace
