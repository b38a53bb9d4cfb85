#include "report/case_report.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "case/numbers.h"
#include "case/record_counts.h"
#include "fit/model_pick.h"
#include "kernels/plot_data.h"
#include "model/model_response.h"
#include "plot/axes.h"
#include "plot/framed_canvas.h"
#include "plot_qt/painter_canvas.h"
#include "review/cartesian_plot.h"
#include "semilog/analysis_picks.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_marks.h"
#include "semilog/semilog_plot.h"
#include "semilog/semilog_results.h"
#include "semilog/semilog_window.h"
#include "semilog/storage_plot.h"
#include "typecurve/typecurve_plot.h"

namespace {

// The model's curves over the data: darker than the data's blue and red, so both read in print.
constexpr Rgb kModelPressure{0, 120, 0};
constexpr Rgb kModelDerivative{150, 80, 0};

const char* testType(const CaseRecord& r) {
    if (r.shutIn == 1) {
        return r.injection == 1 ? "Falloff" : "Buildup";
    }
    return r.injection == 1 ? "Injectivity" : "Drawdown";
}

std::shared_ptr<PainterCanvas> newDrawing() {
    return std::make_shared<PainterCanvas>(reportPlotSize(), 72);
}

// The drawings and results of the semilog screen's analysis.
struct SemilogPages {
    std::shared_ptr<PainterCanvas> storage = newDrawing();
    std::shared_ptr<PainterCanvas> semilog = newDrawing();
    std::shared_ptr<PainterCanvas> linear = newDrawing();
    std::shared_ptr<PainterCanvas> bilinear = newDrawing();
    bool linearDrawn = false;
    bool bilinearDrawn = false;
    std::vector<std::string> lines;
};

// The semilog screen's picks replayed as Open replays them: the storage clicks, the flow
// lines, then the semilog line (a clicked line by its ends, a fitted one fitted again to its
// window); the results as the screen writes them.
SemilogPages semilogPages(CaseRecord& r, const Interpretation& in) {
    SemilogPages pages;
    const std::int16_t mode = in.semilog && in.semilog->superposition && r.nRate > 1 ? 2 : 1;
    if (r.semiMode != mode) {
        r.semiMode = mode;
        preparePlotData(r);
    }
    StoragePlot storage;
    storage.redraw(*pages.storage, r);
    SemilogPlot plot;
    plot.redraw(*pages.semilog, r);
    PainterCanvas& c = *pages.semilog;
    StoragePicks picks;
    FractureLines fracture;
    std::optional<double> storagePoint;
    const auto press = [&](StorageOption option, WindowList visible, const char* list,
                           const DataPoint& p) {
        const LogLogScale& ll = storage.scale();
        const PlotPoint at{(std::log10(p.x) - ll.xMin) * ll.scale,
                           (std::log10(p.y) - ll.yMin) * ll.scale};
        return pressStorage({{*pages.storage, storage}, {c, plot}}, r, picks, option, visible, list,
                            at);
    };
    const auto flowLine = [&](FlowPlot& flow, PainterCanvas& canvas, const DataLine& line) {
        if (!flow.usable()) {
            return;
        }
        const auto at = [&](const DataPoint& p) {
            return PlotPoint{(p.x - flow.xMin()) * flow.xScale(),
                             (p.y - flow.yMin()) * flow.yScale()};
        };
        flow.press(canvas, at(line.start), fracture);
        flow.move(canvas, at(line.end));
        flow.press(canvas, at(line.end), fracture);
    };
    FlowPlot linear{FlowRegime::Linear};
    FlowPlot bilinear{FlowRegime::Bilinear};
    if (in.storage && storage.usable()) {
        const StoragePick& k = *in.storage;
        if (k.endOfStorage) {
            press(StorageOption::EndOfStorage, WindowList::None, "", *k.endOfStorage);
        }
        if (k.startOfTransient) {
            press(StorageOption::StartOfTransient, WindowList::None, "", *k.startOfTransient);
        }
        if (k.halfSlope) {
            press(StorageOption::None, WindowList::Half, "Select Half Slope", k.halfSlope->start);
            if (press(StorageOption::None, WindowList::Half, "Select Half Slope", k.halfSlope->end)
                    .linearWindow) {
                linear.redraw(*pages.linear, r, picks.tLinStart, picks.tLinEnd);
                pages.linearDrawn = true;
                if (in.linearFlow) {
                    flowLine(linear, *pages.linear, *in.linearFlow);
                }
            }
        }
        if (k.quarterSlope) {
            press(StorageOption::None, WindowList::Quarter, "Select Quarter Slope",
                  k.quarterSlope->start);
            if (press(StorageOption::None, WindowList::Quarter, "Select Quarter Slope",
                      k.quarterSlope->end)
                    .bilinearWindow) {
                bilinear.redraw(*pages.bilinear, r, picks.tBilStart, picks.tBilEnd);
                pages.bilinearDrawn = true;
                if (in.bilinearFlow) {
                    flowLine(bilinear, *pages.bilinear, *in.bilinearFlow);
                }
            }
        }
        if (k.storagePoint) {
            const std::int16_t tcPick = r.tcPick;
            r.tcPick = 1;
            if (press(StorageOption::None, WindowList::None, "", *k.storagePoint).openTypeCurves) {
                storagePoint = r.Cs;
            }
            r.tcPick = tcPick;
        }
    }

    const SemilogScale s = plot.scale();
    if (in.semilog && s.usable()) {
        const SemilogPick& pick = *in.semilog;
        std::vector<std::string> extra;
        PlotPoint start;
        PlotPoint end;
        std::optional<SemilogLine> line;
        if (pick.window) {
            const auto fit = semilogWindowLine(r, pick.window->first, pick.window->second);
            if (fit) {
                const SemilogLine& l = fit.value().line;
                start = {s.xOf(l.scale.timeValueOf(l.start.x)),
                         s.yOf(l.scale.ordinateOf(l.start.y))};
                end = {s.xOf(l.scale.timeValueOf(l.end.x)), s.yOf(l.scale.ordinateOf(l.end.y))};
                plot.addDataLine(c, start, end);
                line = l;
                extra = windowFitLines(fit.value());
            } else {
                pages.lines.push_back(fit.error());
            }
        } else {
            plot.pressLine(c, {s.xOf(pick.startTime), s.yOf(pick.startOrdinate)});
            if (const auto pressed =
                    plot.pressLine(c, {s.xOf(pick.endTime), s.yOf(pick.endOrdinate)})) {
                start = pressed->first;
                end = pressed->second;
                line = SemilogLine{start, end, s};
            }
        }
        if (line) {
            const SemilogResults results = semilogAnalysis(r, *line, fracture);
            storeSemilogResults(r, results);
            markSemilogResults({c, plot}, r, results, start, end);
            pages.lines = results.lines;
            pages.lines.insert(pages.lines.end(), extra.begin(), extra.end());
        }
    } else if (in.semilog) {
        pages.lines.push_back(kTooFewDistinctPoints);
    }
    if (storagePoint) {
        pages.lines.push_back("Wellbore Storage =" + formatPicture(*storagePoint, "#.##E-00") +
                              " bbl/psi.");
        const Result<double> cd = dimensionlessStorage(r, *storagePoint);
        pages.lines.push_back(cd ? "CD =" + formatPicture(cd.value(), "#.##E-00") : cd.error());
    }
    return pages;
}

const char* unitOf(const std::string& name) {
    if (name == "k") {
        return " md";
    }
    if (name == "C") {
        return " bbl/psi";
    }
    if (name == "pi") {
        return " psia";
    }
    if (name == "fc") {
        return " md-ft";
    }
    if (name == "skin" || name == "omega" || name == "lambda") {
        return "";
    }
    return " ft";
}

double rounded(double v, int digits) {
    if (v == 0 || !std::isfinite(v)) {
        return v;
    }
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - digits + 1);
    return std::round(v / unit) * unit;
}

// Four significant digits, or as many more as the ends of the interval need to differ.
int digitsFor(const std::optional<std::pair<double, double>>& interval) {
    int digits = 4;
    if (interval && interval->first != interval->second) {
        while (digits < 12 &&
               rounded(interval->first, digits) == rounded(interval->second, digits)) {
            ++digits;
        }
    }
    return digits;
}

std::vector<std::string> modelLines(const ModelPick& m, bool pseudopressure) {
    std::vector<std::string> lines;
    lines.push_back("Model: " + m.well + " well, " + m.reservoir + " reservoir, " + m.boundary +
                    " boundary");
    for (const auto& [name, value] : m.parameters) {
        std::optional<std::pair<double, double>> interval;
        if (m.fit) {
            if (const auto it = m.fit->intervals.find(name); it != m.fit->intervals.end()) {
                interval = it->second;
            }
        }
        const int digits = digitsFor(interval);
        std::string line = name + " = " + reportNumber(rounded(value, digits)) + unitOf(name);
        if (std::find(m.free.begin(), m.free.end(), name) != m.free.end()) {
            line += ", fitted";
        }
        if (interval && interval->first != interval->second) {
            line += " (95 %: " + reportNumber(rounded(interval->first, digits)) + " to " +
                    reportNumber(rounded(interval->second, digits)) + ")";
        }
        lines.push_back(line);
    }
    if (m.fit) {
        lines.push_back("Residual (rms) = " + reportNumber(rounded(m.fit->rms, 3)) +
                        (pseudopressure ? " m(p) units" : " psi") + " over " +
                        std::to_string(m.fit->points) + " points; " + m.fit->stop);
    }
    if (m.window) {
        lines.push_back("Fitted from " + reportNumber(rounded(m.window->first, 4)) + " to " +
                        reportNumber(rounded(m.window->second, 4)) + " hrs");
    }
    if (!m.excluded.empty()) {
        std::string points = "Points left out:";
        for (const int n : m.excluded) {
            points += ' ';
            points += std::to_string(n);
        }
        lines.push_back(points);
    }
    return lines;
}

// The log-log plot of the data with the model's pressure change and derivative as lines.
std::vector<std::string> modelPage(CaseRecord& r, const ModelPick& pick, PainterCanvas& c) {
    std::vector<std::string> lines = modelLines(pick, isGasPseudopressure(r.fluidCode));
    StoragePlot plot;
    plot.redraw(c, r);
    const auto model = modelOfPick(pick);
    if (!model) {
        lines.push_back(model.error());
        return lines;
    }
    const auto response = modelResponse(r, model.value());
    if (!response) {
        lines.push_back(response.error());
        return lines;
    }
    if (!plot.usable()) {
        return lines;
    }
    const LogLogScale& s = plot.scale();
    const AxisTransform x{s.xMin, s.scale, true};
    const AxisTransform y{s.yMin, s.scale, true};
    const CaseRecord& m = response.value().prepared;
    FramedCanvas framed(c);
    framed.setDrawWidth(2);
    const auto polyline = [&](const double* xs, const double* ys, const std::uint8_t* valid, int n,
                              Rgb colour) {
        std::optional<PlotPoint> last;
        for (int i = 1; i <= n; ++i) {
            if ((valid != nullptr && valid[i] == 0) || !std::isfinite(xs[i]) ||
                !std::isfinite(ys[i])) {
                continue;
            }
            const PlotPoint p{x.toPlot(xs[i]), y.toPlot(ys[i])};
            if (last) {
                framed.line(last->x, last->y, p.x, p.y, colour);
            }
            last = p;
        }
    };
    const int n = testPointCount(m);
    polyline(m.logTeq.data(), m.logDp.data(), m.llValid.data(), n, kModelPressure);
    polyline(m.logTDer.data(), m.logDer.data(), nullptr, derivativeCount(m), kModelDerivative);
    framed.setDrawWidth(1);
    c.setPenColour(kModelPressure);
    c.setTextPosition(-23, 15);
    c.text("model");
    c.setPenColour(colours::kBlack);
    return lines;
}

}  // namespace

std::string reportNumber(double v) {
    std::string s = numberText(v);
    return s.empty() || s[0] != ' ' ? s : s.substr(1);
}

ReportContent caseReport(CaseRecord r, const Interpretation& in, const std::string& note,
                         const CurveSource& curves) {
    ReportContent c;
    c.title = r.title;
    c.data = {{"Test", testType(r)},
              {"Net pay", reportNumber(r.h) + " ft"},
              {"Well radius", reportNumber(r.rw) + " ft"},
              {"Porosity", reportNumber(r.phi)},
              {"Total compressibility", reportNumber(r.ct) + " 1/psi"},
              {"Viscosity", reportNumber(r.muo) + " cp"},
              {"Formation volume factor", reportNumber(r.Bo)},
              {"Pressure at start of test", reportNumber(r.pInit) + " psia"},
              {"Drainage radius", formatPicture(r.re, "0") + " ft"}};
    if (isGasPseudopressure(r.fluidCode)) {
        c.data.push_back({"Gas gravity", reportNumber(r.gasGravity)});
        c.data.push_back({"Reservoir temperature", reportNumber(r.Tres) + " deg F"});
    }
    c.rateHeader = {"Period", "Rate", "Duration, hrs"};
    for (int j = 1; j <= r.nRate; ++j) {
        c.rates.push_back({std::to_string(j), reportNumber(r.qOil[j]), reportNumber(r.tRate[j])});
    }
    c.testHeader = {"Point", "Time, hrs", "Pressure, psia"};
    for (int i = 1; i <= r.nTest; ++i) {
        c.tests.push_back({std::to_string(i), reportNumber(r.tTest[i]), reportNumber(r.pTest[i])});
    }

    const auto withNote = [&](std::vector<std::string> lines) {
        if (!note.empty() && !lines.empty()) {
            lines.insert(lines.begin(), note);
        }
        return lines;
    };
    r.derivSpacing = in.derivativeSpacing;
    prepareForAnalysis(r);
    if (r.derivSpacing > 0) {
        buildLogLogData(r);
    }
    const auto add = [&](const std::string& heading, const char* screen,
                         std::shared_ptr<PainterCanvas> drawing, std::vector<std::string> lines) {
        c.summaries.push_back({heading, lines});
        c.plots.push_back({heading, screen, std::move(drawing), std::move(lines)});
    };

    // The Cartesian clicks first, as Open makes them: the semilog results take the transient's
    // end and the drainage radius they give.
    auto historyDrawing = newDrawing();
    CartesianPlot history;
    history.redraw(*historyDrawing, r);
    std::vector<std::string> historyLines;
    if (in.cartesian && history.usable()) {
        const CartesianPick& k = *in.cartesian;
        const auto at = [&](const DataPoint& p) {
            return PlotPoint{p.x * history.xScale(), (p.y - history.pMin()) * history.yScale()};
        };
        if (k.endOfTransient) {
            history.press(*historyDrawing, r, CartesianOption::EndOfTransient,
                          at(*k.endOfTransient));
        }
        if (k.startPss) {
            history.press(*historyDrawing, r, CartesianOption::StartPss, at(*k.startPss));
        }
        if (k.pssLine) {
            history.press(*historyDrawing, r, CartesianOption::PssLine, at(k.pssLine->start));
            history.move(*historyDrawing, r, at(k.pssLine->end));
            if (const auto result = history.press(*historyDrawing, r, CartesianOption::PssLine,
                                                  at(k.pssLine->end))) {
                historyLines.push_back(result->line);
            }
        }
        if (!historyLines.empty()) {
            c.summaries.push_back({"Pseudo-steady state", withNote(historyLines)});
        }
    }
    if (in.semilog || in.storage) {
        SemilogPages pages = semilogPages(r, in);
        const std::vector<std::string> lines = withNote(pages.lines);
        const std::string analysis = in.semilog && in.semilog->superposition && r.nRate > 1
                                         ? "Superposition analysis"
                                         : "Semilog analysis";
        if (!lines.empty()) {
            c.summaries.push_back({analysis, lines});
        }
        if (in.storage) {
            c.plots.push_back({"Storage (log-log) plot", "zn1", pages.storage, {}});
        }
        if (in.semilog) {
            c.plots.push_back({analysis, "zn1", pages.semilog, lines});
        }
        if (pages.linearDrawn) {
            c.plots.push_back({"Linear-flow plot", "zn1", pages.linear, {}});
        }
        if (pages.bilinearDrawn) {
            c.plots.push_back({"Bilinear-flow plot", "zn1", pages.bilinear, {}});
        }
    }
    if (in.typeCurve) {
        auto drawing = newDrawing();
        TypeCurvePlot plot(curves);
        plot.restorePicks(*drawing, r, *in.typeCurve, note);
        if (!plot.results().empty()) {
            add("Type-curve match", "zn2", drawing, plot.results());
        }
    }
    if (in.model) {
        auto drawing = newDrawing();
        add("Model", "ModelAnalysis", drawing, withNote(modelPage(r, *in.model, *drawing)));
    }
    if (in.semilog || in.storage || in.typeCurve || in.cartesian || in.model) {
        c.plots.push_back({"Pressure history", "inpsho", historyDrawing, withNote(historyLines)});
    }
    return c;
}
