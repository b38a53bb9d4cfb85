#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "kernels/plot_data.h"
#include "support/line_source.h"
#include "support/recording_canvas.h"
#include "support/type_curve_models.h"
#include "typecurve/typecurve_physics.h"
#include "typecurve/typecurve_plot.h"

// Matches against the committed type-curve files, done as a user does them: the data of a well
// with known properties shifted onto their own curve, then a match point on it. The results
// must give the well back.

namespace {

const std::string kData =
    (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" /
     "typecurves")
        .string();

// The number after the label of a result line ("Permeability =50.1 md." gives 50.1).
double valueOf(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& l : lines) {
        if (l.rfind(label, 0) == 0) {
            return std::stod(l.substr(label.size()));
        }
    }
    ADD_FAILURE() << "no line " << label;
    return 0;
}

// A single-rate drawdown of the model, points from 0.01 h to 100 h, six per cycle.
template <class Drawdown>
CaseRecord drawdownCase(const ModelWell& w, Drawdown dp) {
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.nRate = 1;
    r.qOil[1] = r.qLast = w.q;
    r.tRate[1] = 100;
    r.muo = w.mu;
    r.Bo = w.B;
    r.h = w.h;
    r.phi = w.phi;
    r.ct = w.ct;
    r.rw = w.rw;
    r.pInit = 5000;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    r.nTest = 25;
    for (int i = 1; i <= r.nTest; ++i) {
        const double t = std::pow(10.0, -2 + (i - 1) / 6.0);
        r.tTest[static_cast<std::size_t>(i)] = t;
        r.pTest[static_cast<std::size_t>(i)] = r.pInit - dp(t);
    }
    preparePlotData(r);
    return r;
}

// Shifts the data point (t, dp) onto the curve point (x, y) (log10 of the dimensionless
// groups) with two clicks, then takes the curve point as the match point.
void matchAt(TypeCurvePlot& plot, Canvas& canvas, CaseRecord& r, double t, double dp, double x,
             double y) {
    const PlotTransform& tr = plot.transform();
    const double curveX = tr.curveX(x);
    const double curveY = tr.curveY(y);
    plot.press(canvas, r, PlotAction::ShiftData, tr.dataX(std::log10(t)), tr.dataY(std::log10(dp)));
    plot.press(canvas, r, PlotAction::ShiftData, curveX, curveY);
    plot.press(canvas, r, PlotAction::SelectMatchPoint, curveX, curveY);
}

TEST(TypeCurveModel, StorageAndSkinComeBack) {
    const ModelWell w{500, 1.25, 1.2, 50, 30, 0.18, 15e-6, 0.3};
    const double C = 0.01;
    // The skin that puts the well on the CDe2s = 1e4 curve.
    const double cd = w.dimensionlessStorage(C);
    const double skin = 0.5 * std::log(1e4 / cd);
    CaseRecord r = drawdownCase(w, [&](double t) { return storageSkinDrawdown(w, C, skin, t); });

    TypeCurvePlot plot(folderCurveSource(kData, ""));
    RecordingCanvas canvas;
    plot.load(canvas, r);
    // On radial flow, where no other curve or derivative comes within the pick's reach.
    const double z = std::pow(10.0, 1.6);
    const double t = z * cd / w.timeGroupPerHour(w.rw);
    const double pD = storageSkin(1e4, z).pD;
    const PlotTransform& tr = plot.transform();
    plot.press(canvas, r, PlotAction::SelectTypeCurve, tr.curveX(std::log10(z)),
               tr.curveY(std::log10(pD)));
    ASSERT_EQ(plot.selCurve(), 7) << plot.results().front();

    matchAt(plot, canvas, r, t, storageSkinDrawdown(w, C, skin, t), std::log10(z), std::log10(pD));
    EXPECT_NEAR(valueOf(plot.results(), "Permeability ="), 50, 0.5);
    EXPECT_NEAR(plot.matchC(), C, 0.01 * C);
    EXPECT_NEAR(valueOf(plot.results(), "Skin Factor ="), skin, 0.1);
}

TEST(TypeCurveModel, FractureHalfLengthComesBack) {
    const ModelWell w{200, 1.1, 1.0, 5, 40, 0.1, 1e-5, 0.35};
    const double xf = 100;
    CaseRecord r = drawdownCase(w, [&](double t) { return uniformFluxFractureDrawdown(w, xf, t); });
    r.tcFamily = 3;
    r.tcPick = 1;  // no outer boundary: the automatic selection takes the last curve
    r.xe = 5000;
    r.xf = 1;
    TypeCurvePlot plot(folderCurveSource(kData, ""));
    RecordingCanvas canvas;
    plot.load(canvas, r);
    ASSERT_EQ(plot.selCurve(), 9);

    const double tDxf = 1;
    const double t = tDxf / w.timeGroupPerHour(xf);
    matchAt(plot, canvas, r, t, uniformFluxFractureDrawdown(w, xf, t), std::log10(tDxf),
            std::log10(uniformFluxFracturePD(tDxf)));
    EXPECT_NEAR(r.xf, xf, 0.02 * xf);
    EXPECT_NEAR(valueOf(plot.results(), "Fracture Half Length ="), xf, 0.02 * xf + 0.5);
    EXPECT_NEAR(valueOf(plot.results(), "Permeability ="), 5, 0.05);
}

// 300, 600, 900 STB/day for 12 h each: the log-log data are per unit rate change, so the
// permeability of a match takes no rate (with the last rate over the last rate change it came
// out three times too large).
TEST(TypeCurveModel, MultirateDrawdownGivesTheModelPermeability) {
    const LineSourceWell w{1, 1.2, 0.8, 25, 40, 0.2, 1e-5, 0.3, 2};
    const double rates[] = {300, 600, 900};
    CaseRecord r;
    r.fluidCode = FluidCode::Oil;
    r.nRate = 3;
    for (int j = 1; j <= 3; ++j) {
        r.qOil[static_cast<std::size_t>(j)] = rates[j - 1];
        r.tRate[static_cast<std::size_t>(j)] = 12;
    }
    r.qLast = 900;
    r.muo = w.mu;
    r.Bo = w.B;
    r.h = w.h;
    r.pInit = 4000;
    r.derivSpacing = 0.2;
    r.semiMode = 2;
    r.nTest = 36;
    for (int i = 1; i <= r.nTest; ++i) {
        const double t = i;
        double drop = 0;
        for (int j = 0; j < 3 && t > 12.0 * j; ++j) {
            drop += (rates[j] - (j > 0 ? rates[j - 1] : 0)) * w.drawdown(t - 12.0 * j);
        }
        r.tTest[static_cast<std::size_t>(i)] = t;
        r.pTest[static_cast<std::size_t>(i)] = r.pInit - drop;
    }
    preparePlotData(r);
    ASSERT_EQ(r.llRateNormalised, 1);

    // The last point of the last period, matched on the line-source pD of its equivalent time.
    int last = 1;
    for (int i = 1; i <= r.nTest; ++i) {
        if (r.llValid[static_cast<std::size_t>(i)] == 1 &&
            r.tEq[static_cast<std::size_t>(i)] > r.tEq[static_cast<std::size_t>(last)]) {
            last = i;
        }
    }
    const double te = r.tEq[static_cast<std::size_t>(last)];
    const double pD = w.drawdown(te) / w.pressureUnit();
    const MatchResults m = matchPointResults(r, CurveFamily::SinglePorosity, 7,
                                             {1000, pD, te, r.dp[static_cast<std::size_t>(last)]});
    EXPECT_NEAR(valueOf(m.lines, "Permeability ="), 25, 0.5);
}

}  // namespace
