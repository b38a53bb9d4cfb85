// The linear-flow and bilinear-flow plots of the analysis screen and the results of the semilog
// straight line.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "case/case_record.h"
#include "case/numbers.h"
#include "kernels/plot_data.h"
#include "plot/axes.h"
#include "semilog/screens/zn1.h"
#include "semilog/semilog_marks.h"
#include "semilog/semilog_results.h"
#include "semilog/semilog_window.h"
#include "typecurve/typecurve_match.h"
#include "ui/plot_surface.h"

namespace {

bool isEntry(const QString& entry, const char* text) {
    return entry == QLatin1String(text);
}

}  // namespace

void zn1::showLinearFlowPlot() {
    Label2->show();
    sqrslp->show();
    linearPlot_.redraw(*sqrslp, record_, picks_.tLinStart, picks_.tLinEnd);
}

void zn1::showBilinearFlowPlot() {
    Label2->show();
    qtrslp->show();
    bilinearPlot_.redraw(*qtrslp, record_, picks_.tBilStart, picks_.tBilEnd);
}

void zn1::runSemilogAnalysis(const SemilogLine& line, const std::vector<std::string>& extra) {
    forgetLinesOfOldData(fracture_, linearPlot_, bilinearPlot_, record_);
    const SemilogResults results = semilogAnalysis(record_, line, fracture_);
    storeSemilogResults(record_, results);
    resultLines_ = results.lines;
    resultLines_.insert(resultLines_.end(), extra.begin(), extra.end());
    storageLineCount_ = 0;
    showStorageLines();
    markSemilogResults({*semi, semilogPlot_}, record_, results, semiLineStart_, semiLineEnd_);
    // Type-curve matching starts from this analysis's permeability, not from an older one.
    Command1->setVisible(results.typeCurveMatching);
    Command3->setEnabled(record_.perm > 0);
}

void zn1::fitLineToWindow(double x1, double x2) {
    const SemilogScale& shown = semilogPlot_.scale();
    const std::optional<double> t1 = windowTimeAt(record_, shown, x1);
    const std::optional<double> t2 = windowTimeAt(record_, shown, x2);
    if (!t1 || !t2) {
        showPickNote("That end of the window has no time on this plot; no line.");
        return;
    }
    fitLineToTimes(*t1, *t2);
}

void zn1::fitLineToTimes(double t1, double t2) {
    const SemilogScale& shown = semilogPlot_.scale();
    const auto fit = semilogWindowLine(record_, t1, t2);
    if (!fit) {
        showPickNote(fit.error());
        return;
    }
    windowPrompt->hide();
    // The fit is made in the plot units of the record's extents, as the headless command makes
    // it; drawn in those of the plot shown.
    const SemilogLine& line = fit.value().line;
    auto onPlot = [&](PlotPoint p) {
        return PlotPoint{shown.xOf(line.scale.timeValueOf(p.x)),
                         shown.yOf(line.scale.ordinateOf(p.y))};
    };
    semiLineStart_ = onPlot(line.start);
    semiLineEnd_ = onPlot(line.end);
    semilogPlot_.addDataLine(*semi, semiLineStart_, semiLineEnd_);
    fitWindow_ = {t1, t2};
    runSemilogAnalysis(line, windowFitLines(fit.value()));
}

void zn1::showStorageLines() {
    // In the place of the last ones, so that a radius written since stays below them.
    std::size_t at = resultLines_.size();
    if (storageLineCount_ > 0 && storageLineAt_ + storageLineCount_ <= resultLines_.size()) {
        at = storageLineAt_;
        resultLines_.erase(
            resultLines_.begin() + static_cast<std::ptrdiff_t>(at),
            resultLines_.begin() + static_cast<std::ptrdiff_t>(at + storageLineCount_));
    }
    std::vector<std::string> lines;
    if (storagePick_) {
        lines.push_back("Wellbore Storage =" + formatPicture(*storagePick_, "#.##E-00") +
                        " bbl/psi.");
        const Result<double> cd = dimensionlessStorage(record_, *storagePick_);
        lines.push_back(cd ? "CD =" + formatPicture(cd.value(), "#.##E-00") : cd.error());
    }
    resultLines_.insert(resultLines_.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(),
                        lines.end());
    storageLineAt_ = at;
    storageLineCount_ = lines.size();
    drawResults();
}

void zn1::sqrpkCommand(const QString& entry) {
    if (isEntry(entry, "Select Half Slope")) {
        Label2->show();
    } else if (isEntry(entry, "Redraw")) {
        forgetLinesOfOldData(fracture_, linearPlot_, bilinearPlot_, record_);
        if (fracture_.linSlope != 0) {
            showLinearFlowPlot();
        }
    } else if (isEntry(entry, "Quit")) {
        sqrpk->hide();
    }
}

void zn1::qtrpkCommand(const QString& entry) {
    if (isEntry(entry, "Select Quarter Slope")) {
        Label2->show();
    } else if (isEntry(entry, "Redraw")) {
        forgetLinesOfOldData(fracture_, linearPlot_, bilinearPlot_, record_);
        if (fracture_.bilSlope != 0) {
            showBilinearFlowPlot();
        }
    } else if (isEntry(entry, "Quit")) {
        qtrpk->hide();
    }
}

void zn1::onSqrslpDown(double x, double y) {
    if (const auto pick = linearPlot_.press(*sqrslp, {x, y}, fracture_)) {
        Label2->hide();
        sqrpk->hide();
        showPickNote(pick->message);
    }
}

void zn1::onSqrslpMoved(double x, double y) {
    linearPlot_.move(*sqrslp, {x, y});
}

void zn1::onQtrslpDown(double x, double y) {
    if (const auto pick = bilinearPlot_.press(*qtrslp, {x, y}, fracture_)) {
        Label2->hide();
        qtrpk->hide();
        showPickNote(pick->message);
    }
}

void zn1::onQtrslpMoved(double x, double y) {
    bilinearPlot_.move(*qtrslp, {x, y});
}

void zn1::refitFlowPlots() {
    linearPlot_.refit(*sqrslp, record_);
    bilinearPlot_.refit(*qtrslp, record_);
}

std::optional<SemilogPick> zn1::semilogPick() const {
    const SemilogScale& s = semilogPlot_.scale();
    if (record_.caseChanges != shownCase_ || !s.usable() || semiLineStart_ == semiLineEnd_) {
        return std::nullopt;
    }
    return SemilogPick{record_.semiMode == 2,          s.timeValueOf(semiLineStart_.x),
                       s.ordinateOf(semiLineStart_.y), s.timeValueOf(semiLineEnd_.x),
                       s.ordinateOf(semiLineEnd_.y),   fitWindow_};
}

DataPoint zn1::storageData(PlotPoint at) const {
    const LogLogScale& s = storagePlot_.scale();
    return {std::pow(10.0, s.xMin + at.x / s.scale), std::pow(10.0, s.yMin + at.y / s.scale)};
}

AnalysisPlots zn1::analysisPlots() {
    return {{*Stor, storagePlot_}, {*semi, semilogPlot_}};
}

PlotPoint zn1::storagePosition(const DataPoint& p) const {
    const LogLogScale& s = storagePlot_.scale();
    return {(std::log10(p.x) - s.xMin) * s.scale, (std::log10(p.y) - s.yMin) * s.scale};
}

std::optional<StoragePick> zn1::storageClicks() const {
    if (record_.caseChanges != shownCase_ || clicks_ == StoragePick{}) {
        return std::nullopt;
    }
    return clicks_;
}

std::optional<DataLine> zn1::flowLine(FlowRegime regime) const {
    const FlowPlot& plot = regime == FlowRegime::Linear ? linearPlot_ : bilinearPlot_;
    const double slope = regime == FlowRegime::Linear ? fracture_.linSlope : fracture_.bilSlope;
    if (record_.caseChanges != shownCase_ || !plot.showsDataOf(record_) || !plot.usable() ||
        !plot.line() || slope == 0) {
        return std::nullopt;
    }
    const auto data = [&](PlotPoint p) {
        return DataPoint{plot.xMin() + p.x / plot.xScale(), plot.yMin() + p.y / plot.yScale()};
    };
    return DataLine{data(plot.line()->first), data(plot.line()->second)};
}

StoragePress zn1::replayStorage(StorageOption option, WindowList visible, const char* listText,
                                const DataPoint& at) {
    return pressStorage(analysisPlots(), record_, picks_, option, visible, listText,
                        storagePosition(at));
}

void zn1::replayFlowLine(FlowPlot& plot, PlotSurface& surface, const DataLine& line) {
    if (!plot.usable()) {
        return;
    }
    const auto at = [&](const DataPoint& p) {
        return PlotPoint{(p.x - plot.xMin()) * plot.xScale(), (p.y - plot.yMin()) * plot.yScale()};
    };
    plot.press(surface, at(line.start), fracture_);
    plot.move(surface, at(line.end));
    plot.press(surface, at(line.end), fracture_);
}

void zn1::restoreSemilogPick(const SemilogPick& pick, const std::string& note) {
    Interpretation in;
    in.derivativeSpacing = record_.derivSpacing;
    in.semilog = pick;
    restoreAnalysis(in, note);
}

void zn1::restoreAnalysis(const Interpretation& in, const std::string& note) {
    forgetResultsOfOtherCase();
    // Superposition needs several rates; a line saved on it for a case that now has one rate is
    // drawn on the semilog plot.
    const std::int16_t mode = in.semilog && in.semilog->superposition && record_.nRate > 1 ? 2 : 1;
    if (record_.semiMode != mode) {
        record_.semiMode = mode;
        preparePlotData(record_);
    }
    ddpk->setVisible(record_.nRate > 1);
    if (ddpk->currentIndex() >= 0) {
        const QSignalBlocker quiet(ddpk);
        ddpk->setCurrentIndex(record_.semiMode == 2 ? 1 : 0);
    }
    {
        const QSignalBlocker quiet(spin);
        spin->setText(QString::fromStdString(formatPicture(record_.derivSpacing, "0.##")));
    }
    if (record_.derivSpacing > 0) {
        buildLogLogData(record_);
    }
    drawStoragePlot();

    if (in.storage && storagePlot_.usable()) {
        const StoragePick& c = *in.storage;
        if (c.endOfStorage) {
            replayStorage(StorageOption::EndOfStorage, WindowList::None, "", *c.endOfStorage);
            clicks_.endOfStorage = c.endOfStorage;
        }
        if (c.startOfTransient) {
            replayStorage(StorageOption::StartOfTransient, WindowList::None, "",
                          *c.startOfTransient);
            clicks_.startOfTransient = c.startOfTransient;
        }
        if (c.halfSlope) {
            replayStorage(StorageOption::None, WindowList::Half, "Select Half Slope",
                          c.halfSlope->start);
            if (replayStorage(StorageOption::None, WindowList::Half, "Select Half Slope",
                              c.halfSlope->end)
                    .linearWindow) {
                clicks_.halfSlope = c.halfSlope;
                showLinearFlowPlot();
                if (in.linearFlow) {
                    replayFlowLine(linearPlot_, *sqrslp, *in.linearFlow);
                }
            }
        }
        if (c.quarterSlope) {
            replayStorage(StorageOption::None, WindowList::Quarter, "Select Quarter Slope",
                          c.quarterSlope->start);
            if (replayStorage(StorageOption::None, WindowList::Quarter, "Select Quarter Slope",
                              c.quarterSlope->end)
                    .bilinearWindow) {
                clicks_.quarterSlope = c.quarterSlope;
                showBilinearFlowPlot();
                if (in.bilinearFlow) {
                    replayFlowLine(bilinearPlot_, *qtrslp, *in.bilinearFlow);
                }
            }
        }
        if (c.storagePoint) {
            // The storage point of type-curve matching, without opening that screen.
            const std::int16_t tcPick = record_.tcPick;
            record_.tcPick = 1;
            const StoragePress press =
                replayStorage(StorageOption::None, WindowList::None, "", *c.storagePoint);
            record_.tcPick = tcPick;
            if (press.openTypeCurves) {
                storagePick_ = record_.Cs;
                clicks_.storagePoint = c.storagePoint;
                showStorageLines();
            }
        }
        Label2->hide();
    }

    const SemilogScale& s = semilogPlot_.scale();
    if (in.semilog && s.usable()) {
        const SemilogPick& pick = *in.semilog;
        if (pick.window) {
            // A fitted line is fitted again, to the points of its window as they are now.
            fitLineToTimes(pick.window->first, pick.window->second);
        } else {
            const PlotPoint start{s.xOf(pick.startTime), s.yOf(pick.startOrdinate)};
            const PlotPoint end{s.xOf(pick.endTime), s.yOf(pick.endOrdinate)};
            semilogPlot_.pressLine(*semi, start);
            if (const auto line = semilogPlot_.pressLine(*semi, end)) {
                semiLineStart_ = line->first;
                semiLineEnd_ = line->second;
                fitWindow_.reset();
                runSemilogAnalysis({semiLineStart_, semiLineEnd_, s}, {});
            }
        }
    }
    if (!note.empty() && !resultLines_.empty()) {
        resultLines_.insert(resultLines_.begin(), note);
        storageLineAt_ += 1;
    }
    drawResults();
}
