#include "typecurve/typecurve_plot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "kernels/plot_data.h"
#include "plot/axes.h"
#include "plot/framed_canvas.h"

namespace {

// Points beyond this many plot units from the frame cannot be on the surface; they are left out
// so the drawing never meets absurd coordinates.
constexpr double kFarAway = 1e6;

constexpr int kYCycles = 3;

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

// Short ticks at every whole cycle of the curves' axes, labelled with the log value; zoomed, the
// ticks of the part in view.
void drawCycleTicks(Canvas& canvas, const PlotTransform& t) {
    canvas.describeAxis(Axis::X, AxisTransform{t.tcX0, t.tcScale, true});
    canvas.describeAxis(Axis::Y, AxisTransform{t.tcY0, t.tcScale, true});
    if (canvas.zoomWindow()) {
        const auto logLabel = [](int n) { return std::to_string(n); };
        drawDecadeTicks(canvas, Axis::X, t.tcX0, kFrameWidth / t.tcScale, t.tcScale, logLabel);
        drawDecadeTicks(canvas, Axis::Y, t.tcY0, kYCycles, t.tcScale, logLabel);
        return;
    }
    canvas.setFrameLayer(true);
    const int xCycles = static_cast<int>(std::lround(kFrameWidth / t.tcScale));
    for (int k = 0; k <= xCycles; ++k) {
        const double c = k * t.tcScale;
        canvas.line(c, -1, c, 1);
        const std::string label = std::to_string(static_cast<int>(t.tcX0) + k);
        writeAt(canvas, c - canvas.textWidth(label) / 2, -1.5, label);
    }
    for (int k = 0; k <= kYCycles; ++k) {
        const double c = k * t.tcScale;
        canvas.line(-1, c, 1, c);
        const std::string label = std::to_string(static_cast<int>(t.tcY0) + k);
        writeAt(canvas, -1.5 - canvas.textWidth(label), c + canvas.textHeight() / 2, label);
    }
    canvas.setFrameLayer(false);
}

void writeFileError(Canvas& canvas, const std::string& error) {
    canvas.setPenColour(colours::kBlack);
    writeAt(canvas, 0, 68, error);
}

bool onSurface(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && std::abs(x) < kFarAway && std::abs(y) < kFarAway;
}

// FNV-1a over the log-log arrays the plot draws from.
std::uint64_t logLogFingerprint(const CaseRecord& r) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h = (h ^ bytes[i]) * 1099511628211ull;
        }
    };
    const auto n = static_cast<std::size_t>(testPointCount(r));
    const auto nDer = static_cast<std::size_t>(derivativeCount(r));
    mix(&n, sizeof n);
    mix(&nDer, sizeof nDer);
    mix(&r.llXMin, sizeof r.llXMin);
    mix(&r.llYMin, sizeof r.llYMin);
    mix(r.logTeq.data() + 1, n * sizeof(double));
    mix(r.logDp.data() + 1, n * sizeof(double));
    mix(r.llValid.data() + 1, n);
    mix(r.logTDer.data() + 1, nDer * sizeof(double));
    mix(r.logDer.data() + 1, nDer * sizeof(double));
    return h;
}

void appendLines(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

}  // namespace

PlotAction plotAction(std::string_view entry) {
    if (entry == "Shift Data") {
        return PlotAction::ShiftData;
    }
    if (entry == "Select Type Curve") {
        return PlotAction::SelectTypeCurve;
    }
    if (entry == "Select Match Point") {
        return PlotAction::SelectMatchPoint;
    }
    if (entry == "Redraw") {
        return PlotAction::Redraw;
    }
    return PlotAction::None;
}

Rgb curvePromptColour(CurvePrompt prompt) {
    switch (prompt) {
        case CurvePrompt::TypeCurve:
            return {0, 255, 0};
        case CurvePrompt::Transition:
            return {150, 200, 255};
        case CurvePrompt::TotalSystem:
            return tccolours::kBaseCurves;
        case CurvePrompt::Hidden:
            break;
    }
    return colours::kWhite;
}

TypeCurvePlot::TypeCurvePlot(CurveSource source) : source_(std::move(source)) {}

void TypeCurvePlot::load(Canvas& canvas, CaseRecord& r) {
    if (r.tcFamily < 1 || r.tcFamily > 3) {
        r.tcFamily = 1;
    }
    generation_ = r.caseChanges;
    selectFamily(canvas, r, curveFamilyOf(r.tcFamily));
    transform_.shiftX = 0;
    transform_.shiftY = 0;
    drawTypeCurves(canvas, r);
    drawTestData(canvas, r);
}

void TypeCurvePlot::selectFamily(Canvas& canvas, CaseRecord& r, CurveFamily family) {
    family_ = family;
    lastMatch_.reset();
    r.tcFamily = static_cast<std::int16_t>(family);
    matchState_ = 0;
    // A dual-porosity pick that was asked for is no longer wanted.
    if (prompts_.curve == CurvePrompt::Transition || prompts_.curve == CurvePrompt::TotalSystem) {
        prompts_.curve = CurvePrompt::Hidden;
    }
    drawTypeCurves(canvas, r);
    drawTestData(canvas, r);
}

void TypeCurvePlot::selectAction(Canvas& canvas, CaseRecord& r, PlotAction action) {
    switch (action) {
        case PlotAction::SelectTypeCurve:
            prompts_.curve = CurvePrompt::TypeCurve;
            break;
        case PlotAction::ShiftData:
            // A shift starts again from its first point, as the prompt says.
            shiftPhase_ = 0;
            prompts_.shiftTarget = false;
            prompts_.shiftPoint = true;
            break;
        case PlotAction::Redraw:
            results_.clear();
            lastMatch_.reset();
            drawTypeCurves(canvas, r);
            drawTestData(canvas, r, tccolours::kPressure, tccolours::kPressure);
            break;
        case PlotAction::SelectMatchPoint:
        case PlotAction::None:
            break;
    }
}

void TypeCurvePlot::setSpacing(Canvas& canvas, CaseRecord& r, double spacing) {
    r.derivSpacing = spacing;
    if (!(std::isfinite(spacing) && spacing > 0)) {
        return;
    }
    buildLogLogData(r);
    drawTypeCurves(canvas, r);
    drawTestData(canvas, r);
}

bool TypeCurvePlot::refresh(Canvas& canvas, CaseRecord& r) {
    if (r.tcFamily < 1 || r.tcFamily > 3) {
        r.tcFamily = static_cast<std::int16_t>(family_);
    }
    // Another screen chose the family (the linear-flow analysis chooses the fracture family).
    const bool otherFamily = curveFamilyOf(r.tcFamily) != family_;
    if (r.caseChanges != generation_) {
        generation_ = r.caseChanges;
        transform_.shiftX = transform_.shiftY = 0;
        shiftPhase_ = 0;
        matchState_ = 0;
        selCurve_ = 0;
        twoPick_ = 0;
        transASet_ = transBSet_ = false;
        prompts_ = {};
    } else if (!otherFamily && logLogFingerprint(r) == drawnData_) {
        return false;
    }
    results_.clear();
    lastMatch_.reset();
    if (otherFamily) {
        selectFamily(canvas, r, curveFamilyOf(r.tcFamily));
        return true;
    }
    drawTypeCurves(canvas, r);
    drawTestData(canvas, r);
    return true;
}

void TypeCurvePlot::addLayer(Canvas& canvas, Layer layer) {
    layer(canvas);
    layers_.push_back(std::move(layer));
}

void TypeCurvePlot::refit(Canvas& canvas) const {
    for (const Layer& layer : layers_) {
        layer(canvas);
    }
}

void TypeCurvePlot::drawTypeCurves(Canvas& canvas, CaseRecord& r) {
    layers_.clear();
    fitTransform(transform_, family_, r);
    const PlotTransform t = transform_;
    const bool fracture = family_ == CurveFamily::Fracture;
    addLayer(canvas, [t, fracture](Canvas& c) {
        c.clear();
        c.setScale(kTypeCurveLeft, kTypeCurveTop, kTypeCurveWidth, kTypeCurveHeight);
        c.setPenColour(colours::kBlack);
        c.setDrawStyle(LineStyle::Solid);
        drawFrame(c);
        drawCycleTicks(c, t);
        writeAt(c, 50, -5, fracture ? "log tDxf" : "log tD/CD");
        writeAt(c, -15, 30, "log pD");
        writeAt(c, -15, 25, "log pD'");
        c.nameAxis(Axis::X, fracture ? "tDxf" : "tD/CD", "");
        c.nameAxis(Axis::Y, "pD, pD'", "");
        c.addLegend("Type curves", tccolours::kCurve);
        c.addLegend("dp", tccolours::kPressure);
        c.addLegend("dp'", tccolours::kDerivative);
    });
    drawCurves(
        canvas, familyFile(family_), [](int, int) { return std::optional<Rgb>(tccolours::kCurve); },
        LineStyle::Solid, LineStyle::Dotted);
    if (r.tcPick == 1) {
        automaticSelection(canvas, r);
    }
}

void TypeCurvePlot::drawTestData(Canvas& canvas, const CaseRecord& r, Rgb pressure,
                                 Rgb derivative) {
    struct Dot {
        double x, y;
        Rgb colour;
    };
    drawnData_ = logLogFingerprint(r);
    std::vector<Dot> dots;
    const int n = testPointCount(r);
    const int nDer = derivativeCount(r);
    dots.reserve(static_cast<std::size_t>(n + nDer));
    const PlotTransform& t = transform_;
    auto add = [&](double logT, double logV, Rgb colour) {
        const double x = t.dataX(logT);
        const double y = t.dataY(logV);
        if (onSurface(x, y)) {
            dots.push_back({x, y, colour});
        }
    };
    for (int i = 1; i <= n; ++i) {
        if (r.llValid[static_cast<std::size_t>(i)] == 1) {
            add(r.logTeq[static_cast<std::size_t>(i)], r.logDp[static_cast<std::size_t>(i)],
                pressure);
        }
    }
    for (int j = 1; j <= nDer; ++j) {
        add(r.logTDer[static_cast<std::size_t>(j)], r.logDer[static_cast<std::size_t>(j)],
            derivative);
    }
    addLayer(canvas, [dots = std::move(dots)](Canvas& c) {
        c.setDrawWidth(2);
        for (const Dot& d : dots) {
            c.point(d.x, d.y, d.colour);
        }
    });
}

void TypeCurvePlot::drawCurves(Canvas& canvas, TypeCurveFile file, CurvePaint paint,
                               LineStyle pressureStyle, LineStyle derivativeStyle) {
    const PlotTransform t = transform_;
    const CurveSource source = source_;
    auto layer = [t, source, file, paint = std::move(paint), pressureStyle,
                  derivativeStyle](Canvas& c) -> std::optional<std::string> {
        c.setDrawWidth(1);
        std::optional<Rgb> colour;
        const Result<CurvePassSummary> pass = source(file, [&](const CurvePassPoint& p) {
            if (p.index == 1) {
                colour = paint(p.curve, p.groupSize);
                const bool derivative = file != TypeCurveFile::TwoType && p.curve > p.groupSize;
                c.setDrawStyle(derivative ? derivativeStyle : pressureStyle);
                return;
            }
            // Curves are kept to the frame of the plotted cycles.
            if (colour) {
                FramedCanvas(c, kFrameWidth, kYCycles * t.tcScale)
                    .line(t.curveX(p.previous.x), t.curveY(p.previous.y), t.curveX(p.point.x),
                          t.curveY(p.point.y), *colour);
            }
        });
        c.setDrawStyle(LineStyle::Solid);
        if (!pass) {
            writeFileError(c, pass.error());
            return pass.error();
        }
        return std::nullopt;
    };
    fileError_ = layer(canvas);
    layers_.push_back([layer](Canvas& c) { layer(c); });
}

void TypeCurvePlot::drawPair(Canvas& canvas, TypeCurveFile file, int curve, Rgb colour) {
    drawCurves(
        canvas, file,
        [curve, colour](int j, int n) {
            return j == curve || j == curve + n ? std::optional<Rgb>(colour) : std::nullopt;
        },
        LineStyle::Solid, LineStyle::Dotted);
}

void TypeCurvePlot::drawTwoType(Canvas& canvas, std::vector<int> curves, Rgb colour) {
    drawCurves(
        canvas, TypeCurveFile::TwoType,
        [curves = std::move(curves), colour](int j, int) {
            return std::find(curves.begin(), curves.end(), j) != curves.end()
                       ? std::optional<Rgb>(colour)
                       : std::nullopt;
        },
        LineStyle::Dotted, LineStyle::Dotted);
}

std::optional<int> TypeCurvePlot::hit(TypeCurveFile file, double x, double y) {
    const CurveHit h = hitTest(source_, file, transform_, x, y);
    fileError_ = h.error;
    return h.curve;
}

void TypeCurvePlot::selectCurve(int curve) {
    selCurve_ = static_cast<std::int16_t>(curve);
    selFile_ = familyFile(family_);
    if (family_ == CurveFamily::Fracture) {
        selXeXf_ = frcTypeXeXf(curve);
    } else {
        selCDe2s_ = oneTypeCDe2s(curve);
    }
}

bool TypeCurvePlot::hasSelection() const {
    return selCurve_ >= 1 && selCurve_ <= familyGroupSize(family_) &&
           selFile_ == familyFile(family_);
}

void TypeCurvePlot::automaticSelection(Canvas& canvas, CaseRecord& r) {
    const Result<double> value = family_ == CurveFamily::Fracture ? caseXeXf(r) : expectedCDe2s(r);
    results_.clear();
    if (value) {
        selectCurve(family_ == CurveFamily::Fracture ? curveForXeXf(value.value())
                                                     : curveForCDe2s(value.value()));
        drawPair(canvas, familyFile(family_), selCurve_, tccolours::kSelected);
        results_.push_back(selectedCurveLine(family_, selCurve_));
    } else {
        results_.push_back(value.error());
    }
    prompts_.curve = CurvePrompt::Hidden;
    drawTestData(canvas, r, tccolours::kPressure, tccolours::kPressure);
}

void TypeCurvePlot::press(Canvas& canvas, CaseRecord& r, PlotAction action, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    if (matchState_ == 1) {
        transitionPick(canvas, x, y);
        return;
    }
    if (matchState_ == 2) {
        secondPick(canvas, r, x, y);
        return;
    }
    switch (action) {
        case PlotAction::ShiftData:
            shiftData(canvas, r, x, y);
            break;
        case PlotAction::SelectTypeCurve:
            selectTypeCurve(canvas, r, x, y);
            break;
        case PlotAction::SelectMatchPoint:
            matchPoint(canvas, r, x, y);
            break;
        case PlotAction::Redraw:
        case PlotAction::None:
            break;
    }
}

void TypeCurvePlot::shiftData(Canvas& canvas, CaseRecord& r, double x, double y) {
    results_.clear();
    lastMatch_.reset();
    if (shiftPhase_ == 0) {
        shiftStartX_ = x;
        shiftStartY_ = y;
        shiftPhase_ = 1;
        prompts_.shiftPoint = false;
        prompts_.shiftTarget = true;
        return;
    }
    prompts_.shiftTarget = false;
    shiftPhase_ = 0;
    transform_.shiftX += x - shiftStartX_;
    transform_.shiftY += y - shiftStartY_;
    drawTypeCurves(canvas, r);
    drawTestData(canvas, r, tccolours::kPressure, tccolours::kPressure);
}

void TypeCurvePlot::selectTypeCurve(Canvas& canvas, CaseRecord& r, double x, double y) {
    r.tcPick = 0;
    lastMatch_.reset();
    drawTypeCurves(canvas, r);
    if (const std::optional<int> curve = hit(familyFile(family_), x, y)) {
        selectCurve(*curve);
    }
    results_.clear();
    if (hasSelection()) {
        drawPair(canvas, familyFile(family_), selCurve_, tccolours::kSelected);
        results_.push_back(selectedCurveLine(family_, selCurve_));
        prompts_.curve = CurvePrompt::Hidden;
    } else {
        // Nothing chosen yet: the prompt stays for the next try.
        results_.push_back("No type curve at the click: click on a curve.");
    }
    drawTestData(canvas, r, tccolours::kPressure, tccolours::kPressure);
}

void TypeCurvePlot::matchPoint(Canvas& canvas, CaseRecord& r, double x, double y) {
    const MatchResults m = matchPointResults(r, family_, hasSelection() ? selCurve_ : 0,
                                             matchPointAt(transform_, x, y));
    results_ = m.lines;
    if (!m.matchC) {
        lastMatch_.reset();
        return;
    }
    lastMatch_ = std::make_pair(x, y);
    matchC_ = *m.matchC;
    matchValues_ = {};
    matchValues_.k = m.mobility ? std::optional<double>(m.mobility->k) : std::nullopt;
    matchValues_.skin = m.skin;
    matchValues_.C = m.matchC;
    matchValues_.xf = m.xf;
    if (family_ == CurveFamily::Fracture && m.xf) {
        r.xf = *m.xf;
    }
    if (family_ == CurveFamily::DualPorosity) {
        drawCurves(
            canvas, TypeCurveFile::TwoType,
            [](int, int) { return std::optional<Rgb>(tccolours::kTransitions); }, LineStyle::Dotted,
            LineStyle::Dotted);
        prompts_.curve = CurvePrompt::Transition;
        matchState_ = 1;
    }
}

void TypeCurvePlot::transitionPick(Canvas& canvas, double x, double y) {
    if (const std::optional<int> curve = hit(TypeCurveFile::TwoType, x, y)) {
        twoPick_ = static_cast<std::int16_t>(*curve);
    }
    if (twoPick_ < 1) {
        const std::string again = "Click on a transition curve.";
        if (results_.empty() || results_.back() != again) {
            results_.push_back(again);
        }
        return;
    }
    prompts_.curve = CurvePrompt::Hidden;
    drawTwoType(canvas, {twoPick_}, tccolours::kPicked);
    const double value = twoTypeParameter(twoPick_);
    if (twoPick_ <= kTwoTypeLastPressure) {
        lamE2s_ = value;
        results_.push_back("Le-2s =" + formatPicture(lamE2s_, "#.0E-00"));
    } else if (twoPick_ <= kTwoTypeLastFissureSide) {
        transA_ = value;
        transASet_ = true;
    } else {
        transB_ = value;
        transBSet_ = true;
    }
    const int sel = selCurve_;
    drawCurves(
        canvas, TypeCurveFile::OneType,
        [sel](int j, int n) {
            return std::optional<Rgb>(j == sel || j == sel + n ? tccolours::kSelected
                                                               : tccolours::kBaseCurves);
        },
        LineStyle::Solid, LineStyle::Dotted);
    prompts_.curve =
        twoPick_ <= kTwoTypeLastPressure ? CurvePrompt::TotalSystem : CurvePrompt::Transition;
    matchState_ = 2;
}

void TypeCurvePlot::secondPick(Canvas& canvas, const CaseRecord& r, double x, double y) {
    prompts_.curve = CurvePrompt::Hidden;
    matchState_ = 0;
    if (twoPick_ > kTwoTypeLastPressure) {
        route1(canvas, r, x, y);
    } else {
        route2(canvas, r, x, y);
    }
}

void TypeCurvePlot::route1(Canvas& canvas, const CaseRecord& r, double x, double y) {
    const int p = hit(TypeCurveFile::TwoType, x, y).value_or(0);
    if (p > 0) {
        drawTwoType(canvas, {p}, tccolours::kDerivativeTransition);
    }
    if (p > kTwoTypeLastPressure && p <= kTwoTypeLastFissureSide) {
        transA_ = twoTypeParameter(p);
        transASet_ = true;
    } else if (p > kTwoTypeLastFissureSide) {
        transB_ = twoTypeParameter(p);
        transBSet_ = true;
    }
    if (!transASet_ || !transBSet_) {
        // The other transition was never picked: ask for it instead of computing from nothing.
        results_.push_back(transASet_ ? "No omega: pick a rising derivative transition too."
                                      : "No omega: pick a falling derivative transition too.");
        prompts_.curve = CurvePrompt::Transition;
        matchState_ = 2;
        return;
    }
    const Route1Result res = dualPorosityRoute1(r, matchC_, selCDe2s_, transA_, transB_);
    appendLines(results_, res.lines);
    matchValues_.omega = res.omega;
    matchValues_.lambda = res.lambda;
    if (res.skin) {
        matchValues_.skin = res.skin;
    }
    if (res.lamE2s) {
        lamE2s_ = *res.lamE2s;
    }
    if (res.pressureCurve) {
        drawTwoType(canvas, {*res.pressureCurve}, tccolours::kPicked);
    }
    if (res.totalSystemCurve) {
        const int m = *res.totalSystemCurve;
        drawCurves(
            canvas, TypeCurveFile::OneType,
            [m](int j, int) {
                return j == m ? std::optional<Rgb>(tccolours::kTotalSystem) : std::nullopt;
            },
            LineStyle::Dashed, LineStyle::Dashed);
    }
}

void TypeCurvePlot::route2(Canvas& canvas, const CaseRecord& r, double x, double y) {
    const std::optional<int> j = hit(TypeCurveFile::OneType, x, y);
    if (!j) {
        results_.push_back("No type curve at the click: click on the total-system curve.");
        prompts_.curve = CurvePrompt::TotalSystem;
        matchState_ = 2;
        return;
    }
    drawPair(canvas, TypeCurveFile::OneType, *j, tccolours::kTotalSystem);
    const Route2Result res = dualPorosityRoute2(r, matchC_, selCDe2s_, lamE2s_, oneTypeCDe2s(*j));
    appendLines(results_, res.lines);
    matchValues_.omega = res.omega;
    matchValues_.lambda = res.lambda;
    if (res.skin) {
        matchValues_.skin = res.skin;
    }
    if (res.transA && res.transB) {
        transA_ = *res.transA;
        transB_ = *res.transB;
        transASet_ = transBSet_ = true;
    }
    if (transASet_ && transBSet_) {
        drawTwoType(canvas, {fissureTransitionCurve(transA_), totalTransitionCurve(transB_)},
                    tccolours::kDerivativeTransition);
    }
}

TypeCurvePick TypeCurvePlot::picks() const {
    TypeCurvePick p;
    p.family = static_cast<int>(family_);
    p.shiftX = transform_.shiftX;
    p.shiftY = transform_.shiftY;
    p.curve = hasSelection() ? selCurve_ : 0;
    if (lastMatch_) {
        p.matchX = lastMatch_->first;
        p.matchY = lastMatch_->second;
    }
    return p;
}

void TypeCurvePlot::restorePicks(Canvas& canvas, CaseRecord& r, const TypeCurvePick& p,
                                 const std::string& note) {
    generation_ = r.caseChanges;
    shiftPhase_ = 0;
    selCurve_ = 0;
    twoPick_ = 0;
    transASet_ = transBSet_ = false;
    prompts_ = {};
    results_.clear();
    r.tcPick = 0;
    transform_.shiftX = p.shiftX;
    transform_.shiftY = p.shiftY;
    selectFamily(canvas, r, curveFamilyOf(static_cast<std::int16_t>(p.family)));
    if (p.curve >= 1 && p.curve <= familyGroupSize(family_)) {
        selectCurve(p.curve);
        drawPair(canvas, familyFile(family_), selCurve_, tccolours::kSelected);
        results_.push_back(selectedCurveLine(family_, selCurve_));
        drawTestData(canvas, r, tccolours::kPressure, tccolours::kPressure);
    }
    if (p.matchX && p.matchY) {
        matchPoint(canvas, r, *p.matchX, *p.matchY);
    }
    if (!note.empty()) {
        results_.insert(results_.begin(), note);
    }
}
