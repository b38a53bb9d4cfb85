#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <map>

#include "pvt/pvt_calculation.h"
#include "ui/screen.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QWidget;
struct CaseRecord;
class Screens;
class ScreenReturnWatcher;

// The PVT screen: estimates fluid and rock properties from a few field values with the
// correlations picked on the selection screen, shows them, and fills the case (and the input
// screen's boxes) where the case has no value of its own. Entries and results survive Return.
class mox : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "mox";
    explicit mox(Screens& screens);

    // Refills the title, porosity, pressure and (oil with gas) the producing GOR from the case.
    void activate() override;

    // Selects the entry of gorpk or wtrpk as a user's pick does. False when there is none.
    bool selectEntry(const QString& combo, const QString& entry);

    // Runs the command of a toolbar key ("Return", "Print", "Exit"); any other key does nothing.
    void dispatchKey(const QString& key);

    // The results of the last calculation that ran to its end.
    const PvtResults& results() const { return results_; }

    // The lists of the selection screen whose pick this screen echoes.
    enum class Correlation { Oil, Gas, Formation };
    // Shows a pick of the selection screen under "Correlation Selected".
    void showPickedCorrelation(Correlation list, const QString& entry);
    // Back from the selection screen: activates the window with the calculate key focused.
    void returnFromSelection();

  public slots:
    void onSelectCorrelations();
    void CalculatePvt();
    void onReturn();
    void onPrint();
    void onExit();

  private:
    ScreenReturnWatcher* returnWatcher_ = nullptr;

    void buildControls();
    void buildMenus();
    void buildToolbar();
    PvtEntries readEntries();
    void display(const PvtResults& r, BubblePointMode mode);
    void writeBack(const PvtResults& r);

    Screens& screens_;
    CaseRecord& record_;
    PvtResults results_;
    std::uint32_t shownCase_ = 0;  // the record's caseChanges the results were calculated at
    std::map<QString, QLabel*> results_boxes_;

    QLineEdit* apix = nullptr;
    QLineEdit* ggx = nullptr;
    QLineEdit* px = nullptr;
    QLineEdit* tx = nullptr;
    QLineEdit* phix = nullptr;
    QLineEdit* swcx = nullptr;
    QLineEdit* bpx = nullptr;
    QLineEdit* saltx = nullptr;
    QLineEdit* worx = nullptr;
    QLineEdit* Text1 = nullptr;
    QComboBox* gorpk = nullptr;
    QComboBox* wtrpk = nullptr;
    QLabel* apiLabel = nullptr;
    QLabel* worLabel = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* pbx = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QToolBar* Toolbar1 = nullptr;
};
