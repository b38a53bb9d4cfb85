#include "ui/screen_help.h"

#include <QAction>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>

#include "ui/services.h"

namespace {

struct Help {
    const char* screen;
    const char* text;
};

// Units are those shown beside the boxes; the case keeps hours, psia, ft and 1/psi inside.
constexpr Help kHelp[] = {
    {"inp",
     "Input Data: describe the well test. Title, test type and fluids first; the property boxes "
     "follow the fluids ticked. Then the units of test times (min. or hrs.) and of flow times "
     "(hrs. or days), the rates and the test points, and choose an analysis below.\n\n"
     "Units: net pay ft, well radius in., porosity %, drainage area acres, pressure psia, total "
     "compressibility microsips (1e-6 1/psi), viscosity cp, FVF RVB/STB (RVB/MCF for gas), "
     "solution gas MCF/STB, temperature deg F.\n\n"
     "A box with a red frame holds a text that is read otherwise than it may look, or a value "
     "no well can have; its tool tip says how it is read.\n\n"
     "File: New, Open and Save case files (.case), Import time-pressure gauge files; the last "
     "cases opened are listed at the foot of the menu."},
    {"Datin",
     "Data Input: enter the rate history or the test points row by row; OK stores the row, "
     "Done ends the entry.\n\n"
     "Units: rates STB/day (gas MCF/day), flow times in the unit chosen on the input screen "
     "(hrs. or days), test times in min. or hrs., pressures psia."},
    {"datct",
     "Importing Test Data: reads a text file of time and pressure pairs into the test points; "
     "more than 500 pairs are thinned to 500. Times in the unit chosen on the input screen, "
     "pressures psia."},
    {"inpsho",
     "Test Data: the test points and rates in tables beside a Cartesian plot of pressure (or "
     "pseudopressure) against time. Click a value in a table and enter the correct one; the "
     "DELETE key removes test points and INSERT adds them. For a drawdown with one rate, mark the "
     "end of the transient and "
     "the pseudosteady-state line to get the drainage radius.\n\n"
     "Units: time hrs., pressure psia, rates STB/day (gas MCF/day), drainage radius ft."},
    {"mox",
     "Correlations for PVT Properties: estimates fluid and rock properties from a few entries, "
     "and fills the empty ones into the case. Select Correlations first, then Calculate.\n\n"
     "Units: pressure psia, temperature deg F, porosity and Swc %, GOR MCF/STB or bubble point "
     "psia, salinity % NaCl, WOR STB/STB; results in RVB/STB, RVB/MCF, cp, microsips "
     "(1e-6 1/psi), lb/ft3 and %."},
    {"Corch",
     "PVT Correlations Selection: pick the oil correlation, the gas type and the formation "
     "compressibility correlation the PVT screen uses; OK returns to it."},
    {"skin",
     "Skin Factor Analysis: splits the total skin factor into the parts due to a slanted hole, "
     "partial penetration, partial completion and perforations. Tick what applies, fill in its "
     "boxes and Calculate Skins.\n\n"
     "Units: wellbore radius and perforation length and radius in., net pay and intervals ft, "
     "angle degrees from the vertical, perforation density shots/ft."},
    {"zn1",
     "Semilog Analysis: on the log-log storage plot lay the slope guides and mark the end of "
     "storage and the start of the transient; on the semilog (or superposition) plot click the "
     "two ends of the straight line to get permeability, skin and average pressure, or choose "
     "Fit Line to Window and click the two ends of a time window for the least-squares line "
     "through its points. The linear "
     "and bilinear flow plots give the fracture results.\n\n"
     "Units: time hrs., pressure psia (pseudopressure 1e6 psi2/cp), permeability md, storage "
     "bbl/psi, lengths ft."},
    {"zn2",
     "Type Curve Analysis: moves the test data over a family of dimensionless type curves "
     "(single porosity, dual porosity, vertical fracture) and reports the results of the "
     "match.\n\n"
     "Units: time hrs., pressure change psi, permeability md, storage bbl/psi, fracture "
     "half-length ft."},
    {"ModelAnalysis",
     "Model Analysis: choose the well, reservoir and boundary model, type the parameters into "
     "the table and Generate to draw the model over the data on the log-log, semilog and "
     "history plots; Start from Plot reads the parameters ticked Free off the log-log plot. "
     "Improve fits the parameters ticked Free to the pressure history or to the log-log plot "
     "(within the fit window, when one is given) and shows their 95 % intervals; with Starts "
     "above 1 it fits again from that many starts spread around the table's values and keeps "
     "the best. Cancel stops it at the last values. With Exclude Points ticked, a click on a "
     "point leaves it out of the fit (drawn hollow) and a second click brings it back. Accept "
     "stores k, skin and C in the case.\n\n"
     "Units: permeability md, storage bbl/psi, pressure psia, lengths ft, fracture conductivity "
     "md-ft, fit window hrs. of test time."},
    {"Deconvolution",
     "Deconvolution: turns the whole multirate test into the pressure response to one constant "
     "rate over the total test time, so that boundaries show which no single period reaches. "
     "Deconvolve searches off the window's thread; Cancel stops it at the last values. The "
     "response (lines) is drawn over the data of the period shown (points), both scaled to the "
     "last rate other than 0 (or the rate typed); below, the rebuilt pressure history over the "
     "measured one.\n\n"
     "Periods in the misfit: blank for every period, or their numbers as 2,5 (one period alone "
     "holds the rates as recorded). Weight: the smoothing of the response, psi; blank, from "
     "the data's noise. Scaled to rate: the rate of the response, in the case's rate unit; "
     "blank, the last rate. Fit Initial Pressure: otherwise the case's initial pressure is taken "
     "(a buildup case always fits it).\n\n"
     "Units: time hrs., pressure psia, pressure change psi, rates STB/day (gas MCF/day)."},
};

// The keys of the window's commands, as its menus show them.
QString commandKeys(QWidget* window) {
    QStringList keys;
    for (QAction* a : window->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty()) {
            QString name = a->text();
            name.remove(u'&');
            keys << a->shortcut().toString(QKeySequence::NativeText) + QStringLiteral("  ") + name;
        }
    }
    return keys.join(u'\n');
}

}  // namespace

QString screenHelpText(const QString& screen) {
    for (const Help& h : kHelp) {
        if (screen == QLatin1String(h.screen)) {
            return QString::fromUtf8(h.text);
        }
    }
    return {};
}

void addHelpKey(QWidget* window, Services& services, const QString& screen) {
    const QString text = screenHelpText(screen);
    if (window == nullptr || text.isEmpty()) {
        return;
    }
    auto* help = new QAction(QStringLiteral("Help"), window);
    help->setObjectName(QStringLiteral("helpKey"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    window->addAction(help);
    QObject::connect(help, &QAction::triggered, window, [window, &services, text] {
        QString shown = text;
        const QString keys = commandKeys(window);
        if (!keys.isEmpty()) {
            shown += QStringLiteral("\n\nKeys:\n") + keys;
        }
        services.message(window, QStringLiteral("KORVANIX Help"), shown);
    });
}
