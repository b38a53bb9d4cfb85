// The plot subcommand: the screens' plot code drawn onto an image on the offscreen platform, so
// no display is needed.

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <iostream>
#include <ostream>

#include "case/case_record.h"
#include "cli/cli.h"
#include "cli/offscreen.h"
#include "plot_qt/painter_canvas.h"
#include "review/cartesian_plot.h"
#include "semilog/analysis_picks.h"
#include "semilog/semilog_geometry.h"
#include "semilog/semilog_marks.h"
#include "semilog/semilog_plot.h"
#include "semilog/semilog_results.h"
#include "semilog/semilog_window.h"
#include "semilog/storage_plot.h"

namespace {

// The size of a plot box of the analysis screen at its usual window size, pixels.
constexpr int kImageWidth = 780;
constexpr int kImageHeight = 480;

// Nothing is shown, so the offscreen platform serves whatever QT_QPA_PLATFORM says; the
// environment is only read here, once, before the application object exists.
void useOffscreenPlatform() {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

// The platform's start-up notes (no runtime folder, and so on) are no business of a script
// reading stderr; anything else Qt reports goes through.
void quietStartupNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        message.startsWith(QLatin1String("QStandardPaths:"))) {
        return;
    }
    std::cerr << message.toStdString() << "\n";
}

}  // namespace

std::unique_ptr<QGuiApplication> offscreenApplication() {
    useOffscreenPlatform();
    qInstallMessageHandler(quietStartupNotes);
    // Qt keeps these for the application's life.
    static int argc = 1;
    static char name[] = "korvanix-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

int writePlotImage(CaseRecord& r, PlotKind kind, const std::string& path, std::ostream& err,
                   std::optional<std::pair<double, double>> window) {
    const std::unique_ptr<QGuiApplication> app = offscreenApplication();

    PainterCanvas canvas(QSize(kImageWidth, kImageHeight));
    // The image stands alone: the case's title above, the legend and any results below, as the
    // screen saves it.
    ImageNotes notes;
    notes.title = r.title;
    bool usable = false;
    switch (kind) {
        case PlotKind::LogLog: {
            StoragePlot plot;
            plot.redraw(canvas, r);
            usable = plot.usable();
            break;
        }
        case PlotKind::Semilog: {
            SemilogPlot plot;
            plot.redraw(canvas, r);
            usable = plot.usable();
            if (usable && window) {
                const auto fit = semilogWindowLine(r, window->first, window->second);
                if (!fit) {
                    err << fit.error() << "\n";
                    return kExitRefused;
                }
                // Drawn in the units of the plot shown, as the screen draws the fitted line: the
                // window's marks first, then the line and the marks of its analysis.
                const SemilogScale& shown = plot.scale();
                for (const double t : {window->first, window->second}) {
                    if (const auto x = semilogPlotX(r, shown, t)) {
                        plot.overlays().addMarker(canvas, {*x, 3, 57, kFitWindowColour, "", 0, 0},
                                                  PlotOverlays::Tag::FitWindow);
                    }
                }
                const SemilogLine& line = fit.value().line;
                auto onPlot = [&](PlotPoint p) {
                    return PlotPoint{shown.xOf(line.scale.timeValueOf(p.x)),
                                     shown.yOf(line.scale.ordinateOf(p.y))};
                };
                PlotPoint start = onPlot(line.start);
                PlotPoint end = onPlot(line.end);
                plot.addDataLine(canvas, start, end);
                const SemilogResults results = semilogAnalysis(r, line, FractureLines{});
                markSemilogResults({canvas, plot}, r, results, start, end);
                notes.results = results.lines;
                for (const std::string& s : windowFitLines(fit.value())) {
                    notes.results.push_back(s);
                }
            }
            break;
        }
        case PlotKind::Cartesian: {
            CartesianPlot plot;
            plot.redraw(canvas, r);
            usable = plot.usable();
            break;
        }
    }
    if (!usable) {
        err << kTooFewDistinctPoints << "\n";
        return kExitRefused;
    }
    if (!canvas.save(QString::fromStdString(path), notes)) {
        err << "The image could not be written.\n" << path << "\n";
        return kExitRefused;
    }
    return kExitOk;
}
