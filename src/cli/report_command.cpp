// The report subcommand: the report of File > "Report..." made from the case and its
// interpretation file, on the offscreen platform.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <memory>
#include <ostream>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "cli/cli.h"
#include "cli/offscreen.h"
#include "report/case_report.h"
#include "report/report_pdf.h"
#include "typecurve/typecurve_match.h"

int writeCaseReport(const CaseRecord& r, const Interpretation& in, const std::string& note,
                    const std::string& path, std::ostream& err) {
    const std::unique_ptr<QGuiApplication> app = offscreenApplication();
    const ReportContent content = caseReport(
        r, in, note, folderCurveSource(".", QCoreApplication::applicationDirPath().toStdString()));
    const QString error = writeReport(QString::fromStdString(path), content);
    if (!error.isEmpty()) {
        err << error.toStdString() << "\n";
        return kExitRefused;
    }
    return kExitOk;
}
