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
#include "semilog/semilog_plot.h"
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

int writePlotImage(CaseRecord& r, PlotKind kind, const std::string& path, std::ostream& err) {
    const std::unique_ptr<QGuiApplication> app = offscreenApplication();

    PainterCanvas canvas(QSize(kImageWidth, kImageHeight));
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
    // The image stands alone: the case's title above, the legend below, as the screen saves it.
    ImageNotes notes;
    notes.title = r.title;
    if (!canvas.save(QString::fromStdString(path), notes)) {
        err << "The image could not be written.\n" << path << "\n";
        return kExitRefused;
    }
    return kExitOk;
}
