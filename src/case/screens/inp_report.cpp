// File > Report...: the case, its analyses and its test table as a PDF, made from the case and
// the picks of the analysis screens as the headless command makes it from the case file and its
// interpretation file.

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>

#include "case/case_record.h"
#include "case/screens/inp.h"
#include "report/case_report.h"
#include "report/report_pdf.h"
#include "ui/screens.h"

ReportContent inp::reportContent(const std::optional<ModelPick>& model) const {
    Interpretation in;
    in.derivativeSpacing = record_.derivSpacing;
    if (const std::optional<Interpretation> current = currentInterpretation()) {
        in = *current;
    }
    if (model) {
        in.model = model;
    }
    CaseRecord r = record_;
    r.title = titl->text().toStdString();
    return caseReport(
        r, in, {},
        folderCurveSource(record_.startDir, QCoreApplication::applicationDirPath().toStdString()));
}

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
    const QString error = writeReport(name, reportContent());
    if (!error.isEmpty()) {
        screens_.services().message(this, QStringLiteral("KORVANIX"), error);
    }
}
