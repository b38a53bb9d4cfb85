#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/skin_components.h"
#include "ui/screen.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class PlotSurface;
class ScreenReturnWatcher;
struct CaseRecord;
class Screens;

// The skin screen: collects the completion geometry and splits the well-test skin into its
// completion components. It reads net pay, wellbore radius and total skin from the case record
// and writes nothing back. Its working values live here and survive Return.
class skin : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "skin";
    explicit skin(Screens& screens);

    void activate() override;

    // Runs the command of a toolbar key ("Return", "Print", "Exit"); any other key does nothing.
    void dispatchKey(const QString& key);

    const SkinInputs& inputs() const { return inputs_; }
    // The lines the last "Calculate Skins" printed in the result area.
    const std::vector<std::string>& resultLines() const { return lines_; }

  public slots:
    void onReturn();
    void onPrint();
    void onExit();
    void onCalculate();

  private:
    void buildControls();
    void buildCommands();
    void load();
    QLineEdit* valueBox(const char* name, double SkinInputs::*field);
    void drawResults();

    Screens& screens_;
    CaseRecord& record_;
    SkinInputs inputs_;
    std::vector<std::string> lines_;
    std::uint32_t shownCase_ = 0;  // the record's caseChanges the total skin and lines belong to
    ScreenReturnWatcher* returnWatcher_ = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;

    QLineEdit* skinin = nullptr;
    QLineEdit* rwsin = nullptr;
    QLineEdit* ratioin = nullptr;
    QLineEdit* angin = nullptr;
    QLineEdit* hsin = nullptr;
    QLineEdit* hpin = nullptr;
    QLineEdit* lpin = nullptr;
    QLineEdit* rpin = nullptr;
    QLineEdit* spfin = nullptr;
    QLineEdit* partin = nullptr;

    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QRadioButton* Option5 = nullptr;
    QRadioButton* Option6 = nullptr;
    QPushButton* Command1 = nullptr;
    PlotSurface* Picture1 = nullptr;

    QToolBar* Toolbar1 = nullptr;
};
