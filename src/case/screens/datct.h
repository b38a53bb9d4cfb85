#pragma once

#include <QDialog>
#include <QString>

#include "ui/screen.h"

class QLabel;
class QPushButton;
struct CaseRecord;
class Screens;

// "Importing Test Data": shows the count of pairs while a gauge file is read, whether it is
// thinned, and lets the user accept the result.
class datct : public QDialog, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "datct";
    explicit datct(Screens& screens);

    // Imports the file into the test points of the case, with times in minutes when the case
    // says so. A refused file leaves the test points as they were, says why, and hides the
    // dialog; returns false then.
    bool importFile(const QString& path);

  private:
    Screens& screens_;
    CaseRecord& record_;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;  // how many header lines were skipped
    QPushButton* Command1 = nullptr;
};
