// The linear-flow and bilinear-flow plots of the analysis screen and the results of the semilog
// straight line.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "case/case_record.h"
#include "semilog/screens/zn1.h"
#include "semilog/semilog_results.h"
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

void zn1::runSemilogAnalysis() {
    forgetLinesOfOldData(fracture_, linearPlot_, bilinearPlot_, record_);
    const SemilogLine line{semiLineStart_, semiLineEnd_, semilogPlot_.scale()};
    const SemilogResults results = semilogAnalysis(record_, line, fracture_);
    storeSemilogResults(record_, results);
    resultLines_ = results.lines;
    drawResults();
    // Only this analysis's marks: the plot is drawn again without those of the last one.
    PlotOverlays& overlays = semilogPlot_.overlays();
    if (overlays.markerX(PlotOverlays::Tag::SemilogResult)) {
        overlays.erase(*semi, PlotOverlays::Tag::SemilogResult, colours::kWhite);
        semilogPlot_.refit(*semi, record_);
    }
    for (const Marker& marker : semilogResultMarkers(results)) {
        overlays.addMarker(*semi, marker, PlotOverlays::Tag::SemilogResult);
    }
    // Type-curve matching starts from this analysis's permeability, not from an older one.
    Command1->setVisible(results.typeCurveMatching);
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
