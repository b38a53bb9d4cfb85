// File > Report...: the case, its analyses and its test table as a PDF.

#include <QFileInfo>
#include <QLineEdit>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/screens/inp.h"
#include "semilog/screens/zn1.h"
#include "typecurve/screens/zn2.h"
#include "ui/plot_surface.h"
#include "ui/report.h"
#include "ui/screens.h"

namespace {

std::string number(double v) {
    std::string s = numberText(v);
    return s.empty() || s[0] != ' ' ? s : s.substr(1);
}

const char* testType(const CaseRecord& r) {
    if (r.shutIn == 1) {
        return r.injection == 1 ? "Falloff" : "Buildup";
    }
    return r.injection == 1 ? "Injectivity" : "Drawdown";
}

}  // namespace

void inp::onReport() {
    QString name = screens_.services().saveFileName(this, QString::fromLatin1(kFileDialogTitle),
                                                    FileKind::Pdf, caseFile_);
    if (name.isEmpty()) {
        return;
    }
    // Never over a case or data file chosen by mistake.
    if (QFileInfo(name).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        name += QStringLiteral(".pdf");
    }
    const CaseRecord& r = record_;
    ReportContent c;
    c.title = titl->text().toStdString();
    c.data = {{"Test", testType(r)},
              {"Net pay", number(r.h) + " ft"},
              {"Well radius", number(r.rw) + " ft"},
              {"Porosity", number(r.phi)},
              {"Total compressibility", number(r.ct) + " 1/psi"},
              {"Viscosity", number(r.muo) + " cp"},
              {"Formation volume factor", number(r.Bo)},
              {"Pressure at start of test", number(r.pInit) + " psia"},
              {"Drainage radius", formatPicture(r.re, "0") + " ft"}};
    if (isGasPseudopressure(r.fluidCode)) {
        c.data.push_back({"Gas gravity", number(r.gasGravity)});
        c.data.push_back({"Reservoir temperature", number(r.Tres) + " deg F"});
    }
    c.rateHeader = {"Period", "Rate", "Duration, hrs"};
    for (int j = 1; j <= r.nRate; ++j) {
        c.rates.push_back({std::to_string(j), number(r.qOil[j]), number(r.tRate[j])});
    }
    c.testHeader = {"Point", "Time, hrs", "Pressure, psia"};
    for (int i = 1; i <= r.nTest; ++i) {
        c.tests.push_back({std::to_string(i), number(r.tTest[i]), number(r.pTest[i])});
    }
    if (const zn1* semilog = screens_.find<zn1>(); semilog != nullptr && semilog->semilogPick()) {
        c.summaries.push_back({"Semilog analysis", semilog->resultLines()});
        c.plots.push_back(
            {"Semilog plot", &semilog->semilogSurface()->canvas(), semilog->resultLines()});
    }
    if (const zn2* typeCurve = screens_.find<zn2>();
        typeCurve != nullptr && typeCurve->typeCurvePick() && !typeCurve->resultLines().empty()) {
        c.summaries.push_back({"Type-curve match", typeCurve->resultLines()});
        c.plots.push_back({"Type-curve match", &typeCurve->typeCurveSurface()->canvas(),
                           typeCurve->resultLines()});
    }
    const QString error = writeReport(name, c);
    if (!error.isEmpty()) {
        screens_.services().message(this, QStringLiteral("KORVANIX"), error);
    }
}
