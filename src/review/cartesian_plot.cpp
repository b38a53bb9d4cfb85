#include "review/cartesian_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "case/units.h"
#include "kernels/gas.h"
#include "plot/axes.h"
#include "plot/framed_canvas.h"

namespace {

std::string noRadius(std::string_view why) {
    return "No drainage radius: " + std::string(why);
}

// Zero or negative, said plainly.
std::optional<std::string> missing(double value, std::string_view name) {
    if (std::isfinite(value) && value > 0) {
        return std::nullopt;
    }
    if (std::isfinite(value) && value < 0) {
        return noRadius(std::string(name) + " is below zero.");
    }
    return noRadius(std::string(name) + " is missing.");
}

void writeAt(Canvas& canvas, double x, double y, std::string_view s) {
    canvas.setTextPosition(x, y);
    canvas.text(s);
}

// The pressure whose m(p) is m, read off the record's own (p, m(p)) pairs: m(p) rises with p,
// so the pairs in order of m bracket it. Beyond the data the nearest end's pressure stands in;
// the radius depends on the pressure only through the gas viscosity, which changes slowly.
std::optional<double> pressureAtPseudopressure(const CaseRecord& r, double m) {
    std::vector<std::pair<double, double>> pairs;  // (m, p)
    for (int i = 1; i <= testPointCount(r); ++i) {
        const double p = r.pTest[i];
        const double mp = r.mpTest[i];
        if (std::isfinite(p) && std::isfinite(mp) && p > 0 && mp > 0) {
            pairs.emplace_back(mp, p);
        }
    }
    if (pairs.empty() || !std::isfinite(m)) {
        return std::nullopt;
    }
    std::sort(pairs.begin(), pairs.end());
    if (m <= pairs.front().first) {
        return pairs.front().second;
    }
    if (m >= pairs.back().first) {
        return pairs.back().second;
    }
    const auto hi = std::upper_bound(pairs.begin(), pairs.end(), m,
                                     [](double v, const auto& pair) { return v < pair.first; });
    const auto lo = hi - 1;
    const double w = (m - lo->first) / (hi->first - lo->first);
    return lo->second + w * (hi->second - lo->second);
}

struct Decline {
    std::optional<double> rate;  // psi/h, by its size
    double fvf = 0;              // RVB/STB, or RVB/MCF for gas
    std::string why;
};

// The material balance wants a pressure decline and the FVF of the fluid at that pressure. For
// gas in pseudopressure the m(p) slope is turned into dp/dt at the pressure p whose m(p) is the
// line's mean, dp/dt = dm/dt mu z / (2 p), and the gas FVF at that pressure is used: an FVF
// typed into the record (its box is hidden for this case) would belong to some other pressure.
Decline pressureDecline(const CaseRecord& r, double slope, double lineMean) {
    if (!isGasPseudopressure(r.fluidCode)) {
        return {std::abs(slope), r.Bo, {}};
    }
    const auto p = pressureAtPseudopressure(r, lineMean);
    if (!p) {
        return {std::nullopt, 0, noRadius("the test pressures have no pseudopressure.")};
    }
    const double z = gasZFactor(r, *p);
    const GasBgMu gas = gasBgViscosity(r, *p, z);
    if (!(gas.Bg > 0) || !(gas.mu > 0)) {
        return {std::nullopt, 0,
                noRadius("the gas properties at " + formatPicture(*p, "#####.") +
                         " psia are not usable.")};
    }
    return {std::abs(slope) * units::kPseudopressureUnit * gas.mu * z / (2 * *p), gas.Bg, {}};
}

}  // namespace

double cartesianValue(const CaseRecord& r, int i) {
    return isGasPseudopressure(r.fluidCode) ? r.mpTest[i] : r.pTest[i];
}

CartesianOption cartesianOption(std::string_view optionText) {
    if (optionText == "End of Transient") {
        return CartesianOption::EndOfTransient;
    }
    if (optionText == "Start PSS") {
        return CartesianOption::StartPss;
    }
    if (optionText == "PSS Straight Line") {
        return CartesianOption::PssLine;
    }
    if (optionText == "Redraw") {
        return CartesianOption::Redraw;
    }
    return CartesianOption::None;
}

DrainageRadius drainageRadius(const CaseRecord& r, std::optional<double> slope, double lineMean) {
    if (!std::isfinite(r.qLast) || r.qLast == 0) {
        return {std::nullopt, noRadius("the rate is missing.")};
    }
    const bool pseudopressure = isGasPseudopressure(r.fluidCode);
    const std::pair<double, const char*> inputs[] = {
        {pseudopressure ? r.gasGravity : r.Bo,
         pseudopressure ? "the gas gravity" : "the formation volume factor"},
        {pseudopressure ? r.Tres : 1.0, "the reservoir temperature"},
        {r.ct, "the total compressibility"},
        {r.h, "the net pay"},
        {r.phi, "the porosity"},
    };
    for (const auto& [value, name] : inputs) {
        if (auto why = missing(value, name)) {
            return {std::nullopt, *why};
        }
    }
    if (!slope) {
        return {std::nullopt, noRadius("the line's two ends have the same time.")};
    }
    if (*slope == 0) {
        return {std::nullopt, noRadius("the line is flat.")};
    }
    const Decline decline = pressureDecline(r, *slope, lineMean);
    if (!decline.rate) {
        return {std::nullopt, decline.why};
    }
    const double poreVolume =
        units::kPssRateFactor * std::abs(r.qLast) * decline.fvf / (*decline.rate * r.ct);
    const double area = units::kCubicFeetPerBarrel * poreVolume / r.h / r.phi;
    const double radius = std::sqrt(area / units::kRadiusPi);
    if (!std::isfinite(radius) || radius <= 0) {
        return {std::nullopt, noRadius("the line is not usable.")};
    }
    return {radius, "Drainage radius =" + formatPicture(radius, "####.") + " ft."};
}

void CartesianPlot::redraw(Canvas& canvas, CaseRecord& r) {
    band_.reset();
    overlays_.clear();
    canvas.clear();
    canvas.setDrawWidth(1);

    // The range starts from the first point rather than from fixed guesses, so values of any
    // size set it.
    const int n = testPointCount(r);
    double tMax = 0;
    double vMin = 0;
    double vMax = 0;
    for (int i = 1; i <= n; ++i) {
        const double v = cartesianValue(r, i);
        if (i == 1) {
            vMin = vMax = v;
        }
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
        tMax = std::max(tMax, r.tTest[i]);
    }
    r.pMin = vMin;
    r.pMax = vMax;
    pMin_ = vMin;

    canvas.setScale(kCartesianLeft, kCartesianTop, kCartesianWidth, kCartesianHeight);
    writeAt(canvas, 20, 70, "Cartesian Plot");
    drawFrame(canvas);

    const double dT = tMax;  // time starts at 0
    const double dV = vMax - vMin;
    xScale_ = 0;
    yScale_ = 0;
    if (n > 0 && std::isfinite(dT) && dT > 0 && std::isfinite(dV) && dV > 0) {
        xScale_ = kFrameWidth / dT;
        yScale_ = kFrameHeight / dV;
    }
    if (!std::isfinite(xScale_) || !std::isfinite(yScale_)) {
        xScale_ = yScale_ = 0;
    }

    if (usable()) {
        drawStepTicks(canvas, Axis::X, 0, dT, xScale_, {0, StepBase::Real, 0, {}});
        drawStepTicks(canvas, Axis::Y, vMin, dV, yScale_, {0, StepBase::Whole, 1, {}});
        replotPoints(canvas, r);
    } else {
        writeAt(canvas, 15, 35, kTooFewPointsText);
        canvas.setDrawWidth(2);
    }

    writeAt(canvas, 50, -5, "Time, hrs.");
    canvas.nameAxis(Axis::X, "t", "h");
    if (!isGasPseudopressure(r.fluidCode)) {
        drawYTitle(canvas, "Pressure psia");
        canvas.nameAxis(Axis::Y, "p", "psia");
        canvas.addLegend("Pressure", colours::kBlue);
    } else {
        writeAt(canvas, -20, 30, "m(p)");
        writeAt(canvas, -20, 25, "(1E6)");
        canvas.nameAxis(Axis::Y, "m(p)", "1E6 psi2/cp");
        canvas.addLegend("m(p)", colours::kBlue);
    }
}

void CartesianPlot::refit(Canvas& canvas, CaseRecord& r) {
    const double xScale = xScale_;
    const double yScale = yScale_;
    const double pMin = pMin_;
    const RubberBand band = band_;
    std::vector<Overlay> overlays = std::move(overlays_);
    redraw(canvas, r);
    if (!usable() || xScale_ != xScale || yScale_ != yScale || pMin_ != pMin) {
        return;
    }
    overlays_ = std::move(overlays);
    for (const Overlay& o : overlays_) {
        drawOverlay(canvas, o);
    }
    band_ = band;
    if (band_.phase() == 1 && band_.bandFlag() == 2) {
        canvas.line(band_.first().x, band_.first().y, band_.second().x, band_.second().y,
                    colours::kBlack);
        replotPoints(canvas, r);
    }
}

void CartesianPlot::drawOverlay(Canvas& canvas, const Overlay& o) const {
    if (o.line) {
        FramedCanvas(canvas).line(o.a.x, o.a.y, o.b.x, o.b.y, o.marker.colour);
        canvas.setPenColour(colours::kBlack);
    } else {
        drawMarker(canvas, o.marker);
    }
}

void CartesianPlot::addMarker(Canvas& canvas, const Marker& marker) {
    Overlay o;
    o.marker = marker;
    overlays_.push_back(o);
    drawOverlay(canvas, o);
}

void CartesianPlot::replotPoints(Canvas& canvas, const CaseRecord& r) const {
    if (!usable()) {
        return;
    }
    const int n = testPointCount(r);
    const TestArray& values = isGasPseudopressure(r.fluidCode) ? r.mpTest : r.pTest;
    const std::span<const double> ts(r.tTest.data() + 1, static_cast<std::size_t>(n));
    const std::span<const double> vs(values.data() + 1, static_cast<std::size_t>(n));
    plotSeries(canvas, AxisTransform{0, xScale_, false}, AxisTransform{pMin_, yScale_, false}, ts,
               vs, colours::kBlue);
}

std::optional<DrainageRadius> CartesianPlot::press(Canvas& canvas, CaseRecord& r,
                                                   CartesianOption option, PlotPoint at) {
    if (!usable()) {
        return std::nullopt;
    }
    switch (option) {
        case CartesianOption::EndOfTransient:
            addMarker(canvas,
                      {at.x, at.y - 8, at.y + 6, kTransientColour, "<-- Transient", 10, at.y - 8});
            r.tEndTrans = at.x / xScale_;
            return std::nullopt;
        case CartesianOption::StartPss:
            addMarker(canvas, {at.x, at.y - 8, at.y + 6, kPssColour, "Pseudosteady State -->", 10,
                               at.y + 10});
            r.pPss = pMin_ + at.y / yScale_;
            return std::nullopt;
        case CartesianOption::PssLine: {
            const auto line = band_.mouseDown(canvas, at, kPssColour);
            if (!line) {
                return std::nullopt;
            }
            canvas.setPenColour(colours::kBlack);
            Overlay drawn;
            drawn.marker.colour = kPssColour;
            drawn.a = line->first;
            drawn.b = line->second;
            drawn.line = true;
            overlays_.push_back(drawn);
            const double lineMean = pMin_ + (line->first.y + line->second.y) / (2 * yScale_);
            DrainageRadius result =
                drainageRadius(r, lineSlope(line->first, line->second, xScale_, yScale_), lineMean);
            if (result.radius) {
                r.reCart = *result.radius;
            }
            return result;
        }
        case CartesianOption::Redraw:
        case CartesianOption::None:
            break;
    }
    return std::nullopt;
}

bool CartesianPlot::move(Canvas& canvas, const CaseRecord& r, PlotPoint at) {
    return band_.mouseMove(canvas, at, [&] { replotPoints(canvas, r); });
}
