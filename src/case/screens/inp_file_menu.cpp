// The input screen's File > New and its list of recent case files.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

#include "case/case_record.h"
#include "case/screens/inp.h"
#include "ui/recent_files.h"
#include "ui/screens.h"

void inp::onNew() {
    if (confirmCaseMayGo()) {
        newCase();
    }
}

// The screen goes back to how it starts, through the same handlers as the user's input, and the
// record to an empty case; what is not the case's (the start folder, the correlation picks of
// the selection screen) stays.
void inp::newCase() {
    showComboPrompts();
    setFluids(false, false, false);
    for (QLineEdit* box : {titl, ggin, trin, muin, boin, hin, rwin, ctin, rein, psin, phin, bwin,
                           mwin, bgin, mgin, rsin}) {
        box->clear();
    }
    hideUntilFilledIn();

    CaseRecord empty;
    empty.startDir = record_.startDir;
    empty.oilCorrelation = record_.oilCorrelation;
    empty.gasCorrelation = record_.gasCorrelation;
    empty.dataGeneration = record_.dataGeneration;
    empty.caseChanges = record_.caseChanges;
    // The handlers above wrote into the old case; the empty one replaces all of it.
    record_ = empty;
    forgetResultsOfOldData(record_, true);
    record_.derivSpacing = 0.2;
    markCaseSaved(QString());
}

void inp::addRecentFileEntries() {
    fileMenu_->setToolTipsVisible(true);
    recentEntries_ << fileMenu_->addSeparator();
    for (int i = 1; i <= recent_files::kMaxFiles; ++i) {
        QAction* entry = fileMenu_->addAction(QString());
        entry->setObjectName(QStringLiteral("mnuRecent%1").arg(i));
        connect(entry, &QAction::triggered, this,
                [this, entry] { openRecentFile(entry->data().toString()); });
        recentEntries_ << entry;
    }
    refreshRecentFiles();
}

// The entries are kept and only relabelled: one of them may be the entry being triggered.
void inp::refreshRecentFiles() {
    const QStringList files = recent_files::list();
    recentEntries_[0]->setVisible(!files.isEmpty());
    for (int i = 1; i < recentEntries_.size(); ++i) {
        QAction* entry = recentEntries_[i];
        const bool used = i <= files.size();
        entry->setVisible(used);
        if (!used) {
            continue;
        }
        const QString file = files[i - 1];
        const QString shown = fileMenu_->fontMetrics().elidedText(QDir::toNativeSeparators(file),
                                                                  Qt::ElideMiddle, 420);
        // The number is the entry's mnemonic; a "&" in a folder name is text.
        entry->setText(QStringLiteral("&%1 ").arg(i) +
                       QString(shown).replace(u'&', QStringLiteral("&&")));
        entry->setToolTip(QDir::toNativeSeparators(file));
        entry->setData(file);
    }
}

void inp::openRecentFile(const QString& name) {
    if (!QFileInfo::exists(name)) {
        screens_.services().message(
            this, QStringLiteral("KORVANIX"),
            QStringLiteral("This case file no longer exists and is taken off the recent files:\n") +
                QDir::toNativeSeparators(name));
        recent_files::remove(name);
        refreshRecentFiles();
        return;
    }
    if (!confirmCaseMayGo()) {
        return;
    }
    showAnalysisList();
    openCaseFile(name);
}
