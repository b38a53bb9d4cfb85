// The input screen's side of the interpretation file: Save collects the picks of the analysis
// screens, Open hands them back.

#include <QFile>

#include "case/case_file.h"
#include "case/case_record.h"
#include "case/interpretation.h"
#include "case/screens/inp.h"
#include "kernels/plot_data.h"
#include "model/screens/ModelAnalysis.h"
#include "review/screens/inpsho.h"
#include "semilog/screens/zn1.h"
#include "typecurve/screens/zn2.h"
#include "ui/screens.h"

std::optional<Interpretation> inp::currentInterpretation() const {
    Interpretation in;
    if (const zn1* semilog = screens_.find<zn1>()) {
        in.semilog = semilog->semilogPick();
        in.storage = semilog->storageClicks();
        in.linearFlow = semilog->flowLine(FlowRegime::Linear);
        in.bilinearFlow = semilog->flowLine(FlowRegime::Bilinear);
    }
    if (const zn2* typeCurve = screens_.find<zn2>()) {
        in.typeCurve = typeCurve->typeCurvePick();
    }
    if (const inpsho* review = screens_.find<inpsho>()) {
        in.cartesian = review->cartesianClicks();
    }
    if (const ModelAnalysis* model = screens_.find<ModelAnalysis>(); model && model->modelPick()) {
        in.model = model->modelPick();
    } else if (keptModel_ && keptModelCase_ == record_.caseChanges) {
        in.model = keptModel_;
    }
    if (!in.semilog && !in.storage && !in.typeCurve && !in.cartesian && !in.model) {
        return std::nullopt;
    }
    in.program = programVersion();
    in.caseHash = caseTextHash(caseFileText(record_));
    in.derivativeSpacing = record_.derivSpacing;
    return in;
}

// Nothing analysed: no file is written, and one from an earlier save is left as it is.
void inp::saveInterpretation(const QString& caseFile) {
    const std::optional<Interpretation> in = currentInterpretation();
    if (!in) {
        return;
    }
    const Status saved = writeInterpretationFile(interpretationPath(caseFile.toStdString()), *in);
    if (!saved) {
        screens_.services().message(this, QStringLiteral("KORVANIX"),
                                    QString::fromStdString(saved.error()));
    }
}

// Most cases have no interpretation file: then nothing is said. One that cannot be used is said
// and left alone; the case stays open either way.
void inp::restoreInterpretation(const QString& caseFile) {
    keptModel_.reset();
    const auto read = readInterpretationFile(interpretationPath(caseFile.toStdString()));
    if (!read) {
        return;
    }
    if (!read->ok()) {
        screens_.services().message(
            this, QStringLiteral("KORVANIX"),
            QString::fromStdString(read->error()) +
                QStringLiteral("\n\nThe case is open without the analyses of that file."));
        return;
    }
    const Interpretation& in = read->value();
    QFile file(caseFile);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::string note =
        caseTextHash(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))) ==
                in.caseHash
            ? std::string()
            : std::string(kDataChangedNote);
    record_.derivSpacing = in.derivativeSpacing;
    prepareForAnalysis(record_);
    buildLogLogData(record_);
    // First the Cartesian clicks: the semilog results take the transient's end and the drainage
    // radius they give.
    if (in.cartesian) {
        if (inpsho* review = screens_.ensure<inpsho>()) {
            review->restoreCartesianClicks(*in.cartesian);
        }
    }
    if (in.semilog || in.storage) {
        if (zn1* semilog = screens_.ensure<zn1>()) {
            semilog->restoreAnalysis(in, note);
        }
    }
    if (in.typeCurve) {
        if (zn2* typeCurve = screens_.ensure<zn2>()) {
            typeCurve->restoreTypeCurvePick(*in.typeCurve, note);
        }
    }
    keptModel_ = in.model;
    keptModelCase_ = record_.caseChanges;
    if (in.model) {
        if (ModelAnalysis* model = screens_.ensure<ModelAnalysis>()) {
            model->restoreModelPick(*in.model, note);
        }
    }
}
