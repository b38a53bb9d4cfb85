#include "semilog/analysis_picks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kNoCyclePosition =
    "One cycle after the end of linear flow lies at or beyond the producing time; no semilog "
    "position.";

// Markers projected from the storage plot need the semilog plot's position of the same time.
std::optional<double> semilogXOfClick(const StorageClick& click, std::string& why) {
    if (!click.semiX && why.empty()) {
        why = click.why;
    }
    return click.semiX;
}

void addSemilogMarker(const OnCanvas<SemilogPlot>& semilog, std::optional<double> xs, double yLow,
                      double yHigh, Rgb colour, std::string_view text, double textY) {
    if (xs) {
        semilog.plot.overlays().addMarker(semilog.canvas,
                                          {*xs, yLow, yHigh, colour, text, 12, textY});
    }
}

void guide(const OnCanvas<StoragePlot>& storage, PlotPoint at, double rise) {
    storage.plot.overlays().addLine(storage.canvas, at, {at.x + 20, at.y + rise},
                                    storage.canvas.penColour());
}

// A window tick on the storage plot: (x, y - 3)-(x, y + 3), with an optional text at (x - 15,
// y + 5).
void windowTick(const OnCanvas<StoragePlot>& storage, PlotPoint at, Rgb colour,
                std::string_view text = {}) {
    storage.plot.overlays().addMarker(storage.canvas,
                                      {at.x, at.y - 3, at.y + 3, colour, text, 15, at.y + 5});
}

void marker(const AnalysisPlots& plots, const CaseRecord& r, const StorageClick& click,
            PlotPoint at, bool endOfStorage, std::string& why) {
    const bool shutIn = r.shutIn == 1;
    if (endOfStorage) {
        plots.storage.plot.overlays().addMarker(
            plots.storage.canvas,
            {at.x, at.y - 8, at.y + 6, kStorageMarkerColour, "<-- Storage", 15, at.y + 11});
        addSemilogMarker(plots.semilog, semilogXOfClick(click, why), 15, 39, kStorageMarkerColour,
                         shutIn ? "Storage -->" : "<-- Storage", 44);
        return;
    }
    plots.storage.plot.overlays().addMarker(
        plots.storage.canvas,
        {at.x, at.y - 8, at.y + 6, kTransientStartColour, "Transient -->", 10, at.y - 8});
    if (const auto xs = semilogXOfClick(click, why)) {
        // The Horner and buildup superposition axes run backwards in time.
        plots.semilog.plot.overlays().addMarker(
            plots.semilog.canvas, {*xs, 15, 39, kTransientStartColour,
                                   shutIn ? "<-- Transient" : "Transient -->", 14, 16});
    }
}

// Start or end of a flow-regime window. Returns true when the window is complete.
bool windowPick(const AnalysisPlots& plots, const CaseRecord& r, const StorageClick& click,
                PlotPoint at, bool linear, StoragePicks& picks, std::string& why) {
    int& phase = linear ? picks.halfPickPhase : picks.quarterPickPhase;
    double& start = linear ? picks.tLinStart : picks.tBilStart;
    double& end = linear ? picks.tLinEnd : picks.tBilEnd;
    const Rgb colour = linear ? kLinearWindowColour : kBilinearWindowColour;
    const char* endText = linear ? "End Linear" : "End Bilinear";
    if (phase == 0) {
        windowTick(plots.storage, at, colour);
        if (!click.dt) {
            why = click.why;  // the pick waits for a start it can use
            return false;
        }
        start = *click.dt;
        phase = 1;
        return false;
    }
    windowTick(plots.storage, at, colour, endText);
    if (!click.dt) {
        why = click.why;  // the pick waits for an end it can use
        return false;
    }
    phase = 0;
    // Picked right to left, the window is the same.
    end = *click.dt;
    if (end < start) {
        std::swap(start, end);
    }
    const auto xs = semilogXOfClick(click, why);
    if (linear) {
        addSemilogMarker(plots.semilog, xs, 20, 35, colour, endText, 40);
        // One log cycle on from the end of the window, taken as an equivalent time like a click.
        const LogLogScale& ll = plots.storage.plot.scale();
        const auto xc = storageXOfEquivalent(ll, 10 * end);
        const StorageClick cycle =
            xc ? storageClickToData(r, ll, plots.semilog.plot.scale(), {*xc, 0}) : StorageClick{};
        if (cycle.semiX) {
            addSemilogMarker(plots.semilog, cycle.semiX, 20, 35, colour, "1 cycle", 40);
        } else if (why.empty()) {
            why = cycle.dt ? cycle.why : kNoCyclePosition;
        }
    } else {
        addSemilogMarker(plots.semilog, xs, 10, 20, colour, endText, 25);
    }
    return true;
}

}  // namespace

StorageOption storageOption(std::string_view text) {
    struct Entry {
        std::string_view text;
        StorageOption option;
    };
    static constexpr Entry kEntries[] = {
        {"Unit Slope", StorageOption::UnitSlope},
        {"End of Storage", StorageOption::EndOfStorage},
        {"Start of Transient", StorageOption::StartOfTransient},
        {"Half Slope", StorageOption::HalfSlope},
        {"Quarter Slope", StorageOption::QuarterSlope},
        {"Redraw", StorageOption::Redraw},
    };
    for (const Entry& e : kEntries) {
        if (e.text == text) {
            return e.option;
        }
    }
    return StorageOption::None;
}

SemilogOption semilogOption(std::string_view text) {
    if (text == "Straight Line") {
        return SemilogOption::StraightLine;
    }
    if (text == "Fit Line to Window") {
        return SemilogOption::FitWindow;
    }
    if (text == "End of Transient") {
        return SemilogOption::EndOfTransient;
    }
    if (text == "Redraw") {
        return SemilogOption::Redraw;
    }
    return SemilogOption::None;
}

StoragePress pressStorage(const AnalysisPlots& plots, CaseRecord& r, StoragePicks& picks,
                          StorageOption option, WindowList visible, std::string_view listText,
                          PlotPoint at) {
    StoragePress result;
    if (!plots.storage.plot.usable()) {
        if (r.tcPick == 1) {
            result.storagePoint = true;
            result.why = "No storage coefficient: the storage plot has too few distinct points.";
        }
        return result;
    }
    const StorageClick click =
        storageClickToData(r, plots.storage.plot.scale(), plots.semilog.plot.scale(), at);
    const bool selects = listText.substr(0, 3) == "Sel";
    switch (visible) {
        case WindowList::None:
            switch (option) {
                case StorageOption::UnitSlope:
                    guide(plots.storage, at, 20);
                    break;
                case StorageOption::HalfSlope:
                    guide(plots.storage, at, 10);
                    result.showList = WindowList::Half;
                    break;
                case StorageOption::QuarterSlope:
                    guide(plots.storage, at, 5);
                    result.showList = WindowList::Quarter;
                    break;
                case StorageOption::EndOfStorage:
                case StorageOption::StartOfTransient:
                    marker(plots, r, click, at, option == StorageOption::EndOfStorage, result.why);
                    break;
                case StorageOption::Redraw:
                case StorageOption::None:
                    break;
            }
            break;
        case WindowList::Half:
        case WindowList::Quarter:
            if (selects) {
                const bool linear = visible == WindowList::Half;
                const bool done = windowPick(plots, r, click, at, linear, picks, result.why);
                result.hidePrompt = done;
                result.linearWindow = done && linear;
                result.bilinearWindow = done && !linear;
            } else if (r.tcPick != 1) {
                result.why = visible == WindowList::Half ? kFinishHalfSlopeWindow
                                                         : kFinishQuarterSlopeWindow;
            }
            break;
    }

    if (r.tcPick == 1) {
        result.storagePoint = true;
        const StorageCoefficient cs = storageCoefficient(r, click.dt, click.dp);
        if (cs.Cs) {
            r.Cs = *cs.Cs;
            result.openTypeCurves = true;
        } else {
            result.why = cs.why;
        }
    }
    return result;
}

SemilogPress pressSemilog(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r,
                          SemilogOption option, PlotPoint at) {
    SemilogPress result;
    if (!semilog.plot.usable()) {
        return result;
    }
    if (option == SemilogOption::StraightLine) {
        result.line = semilog.plot.pressLine(semilog.canvas, at);
        return result;
    }
    if (option == SemilogOption::FitWindow) {
        if (!semilog.plot.windowStart()) {
            // A new window: the marks of the last one go.
            semilog.plot.overlays().erase(semilog.canvas, PlotOverlays::Tag::FitWindow,
                                          colours::kWhite);
            semilog.plot.replotPoints(semilog.canvas, r);
        }
        semilog.plot.overlays().addMarker(semilog.canvas, {at.x, 3, 57, kFitWindowColour, "", 0, 0},
                                          PlotOverlays::Tag::FitWindow);
        result.window = semilog.plot.pressWindow(at.x);
        return result;
    }
    if (option != SemilogOption::EndOfTransient) {
        return result;
    }
    semilog.plot.overlays().erase(semilog.canvas, PlotOverlays::Tag::CartesianTransient,
                                  kTransientEraseColour);
    const bool shutIn = r.shutIn == 1;
    semilog.plot.overlays().addMarker(semilog.canvas,
                                      {at.x, at.y - 4, at.y + 4, kTransientMarkerColour,
                                       shutIn ? "Transient -->" : "<-- Transient", 14, at.y - 6});
    const std::optional<double> dt = semilogXToTime(r, semilog.plot.scale(), at.x);
    if (!dt) {
        result.why = "That position has no elapsed time on this plot; the radius shows none.";
    }
    if (r.perm > 0) {
        const InvestigationRadius radius = radiusOfInvestigation(r, dt.value_or(0));
        result.resultLine = radius.line;
    }
    return result;
}

void showCartesianTransient(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r) {
    const auto m = cartesianTransientMarker(r, semilog.plot.scale());
    const auto shown = semilog.plot.overlays().markerX(PlotOverlays::Tag::CartesianTransient);
    if (shown && m && *shown == m->x) {
        return;
    }
    // A transient picked anew on the Cartesian plot replaces the one shown.
    semilog.plot.overlays().erase(semilog.canvas, PlotOverlays::Tag::CartesianTransient,
                                  kTransientEraseColour);
    if (m) {
        semilog.plot.overlays().addMarker(semilog.canvas, *m,
                                          PlotOverlays::Tag::CartesianTransient);
    }
}
