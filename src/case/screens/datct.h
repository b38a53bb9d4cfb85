#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "case/gauge_import.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct CaseRecord;
class PlotSurface;
class Screens;

// "Importing Test Data": reads a gauge file, shows what it found (its first lines, the columns,
// the counts, how the points are thinned, a preview of them) and lets the user set the start of
// the test and the thinning. Nothing enters the case before "Accept Data"; Cancel, Escape and the
// close box leave it as it was. A record whose time goes back is refused, and the dialog stays
// so that "Allow time to go back" can read it as it is.
class datct : public QDialog, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "datct";
    explicit datct(Screens& screens);

    // Reads the file and shows the preview, with times in minutes when the case says so. A
    // refused file says why and hides the dialog; returns false then.
    bool importFile(const QString& path);

    // The points "Accept Data" would put into the case.
    const GaugePoints& points() const { return points_; }

  private:
    bool load();
    bool scan();
    void thin();
    void onAllowTimeBack();
    void showCounts();
    void onAccept();
    void onOrigin();
    void onFirstReading();
    bool minutes() const;

    Screens& screens_;
    CaseRecord& record_;
    std::string path_;
    std::optional<GaugeScan> scan_;
    GaugePoints points_;
    double origin_ = 0;
    bool originValid_ = true;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;         // how many header lines were skipped
    QPlainTextEdit* Text1 = nullptr;  // the first lines of the file
    QLabel* Label5 = nullptr;         // the columns found
    QComboBox* Combo1 = nullptr;      // thinning
    QComboBox* Combo2 = nullptr;      // time unit of a numeric time column
    QLabel* Label6 = nullptr;         // says when the time unit does not apply
    QLineEdit* Text2 = nullptr;       // start of the test, on the file's clock
    QPushButton* Command3 = nullptr;  // "First Reading"
    QLabel* Label7 = nullptr;         // total-time hint, or what is wrong with the start
    QCheckBox* Check1 = nullptr;      // "Set Pressure @ start"
    QLabel* Label8 = nullptr;         // the reading at the start
    QCheckBox* Check2 = nullptr;      // "Allow time to go back"
    QLabel* Label9 = nullptr;         // pairs read, skipped, kept, method
    PlotSurface* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;  // "Accept Data"
    QPushButton* Command2 = nullptr;  // "Cancel"
};
