#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "case/fluid_rules.h"
#include "case/interpretation.h"
#include "report/report_pdf.h"
#include "ui/screen.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;
struct BoxText;
struct CaseRecord;
class Screens;

// The input screen, the hub of the program: every value typed here goes into the case record at
// once, in record units. Setting a box's text or a check box from code has the same effect as
// the user's typing or click; combo boxes are selected from code through selectEntry().
class inp : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "inp";
    explicit inp(Screens& screens);

    // The title of the file dialogs of Open, Save and Import.
    static constexpr const char* kFileDialogTitle = "Korvanix File Selection";

    // Selects the entry of the named combo box (test, ttime, rtime, gaspk) and runs the handler
    // the user's selection runs, also when the entry was already selected. Returns false, and
    // changes nothing, when the box or the entry does not exist.
    bool selectEntry(const QString& combo, const QString& entry);
    // The report of the case now open and the analysis screens' picks (File > "Report..."
    // writes it; an analysis screen's Print prints its own pages of it). A model given stands
    // for the one accepted (the model screen prints the model it shows).
    ReportContent reportContent(const std::optional<ModelPick>& model = std::nullopt) const;
    // Sets the text of a value box (titl, muin, boin, ...), which writes the record.
    void setBoxText(const QString& box, const QString& text);
    // Ticks exactly the given fluids; each change runs the fluid selection.
    void setFluids(bool oil, bool gas, bool water);
    FluidTicks tickedFluids() const;
    // Sets pInit to the start pressure as given (a reading, a typed row) and shows it in its box's
    // picture; the record keeps every digit the picture does not show.
    void showStartPressure(double pInit);
    // Shows a value of the record in its box, in the box's picture, without reading the box
    // back: the record keeps the value in full. Every other setting of a box's text reads it into
    // the record, as typing does.
    void refillBox(const QString& box, const QString& text);
    // Sets the PVT estimates in their boxes, in order, each as if typed.
    void showPvtEstimates(const std::vector<BoxText>& boxes);
    // The case file named on the command line, opened as Open opens a file; a file that cannot
    // be read is said and the case stays empty. True when it was opened.
    bool openStartCase(const QString& name);
    // Makes the analysis list visible (after test data are entered, opened or imported).
    void showAnalysisList();

    // True when the case differs from what was last opened or saved (the title box included),
    // or an analysis stored results in it since (results the case file does not hold).
    bool caseModified() const;
    void markAnalysisChanged();
    // With unsaved changes, asks "Save changes to <case>?" (Save, Discard, Cancel). True when
    // the case may go: nothing unsaved, saved, or discarded; false on Cancel or a failed save.
    bool confirmCaseMayGo();
    // The window title: the screen's caption, the case file's name and "*" while modified.
    void refreshWindowTitle();

    // Runs the command of a toolbar key ("Open", "Save", "Import", "Print", "Exit"); any other
    // key does nothing.
    void dispatchKey(const QString& key);

  public slots:
    void onNew();
    void onOpen();
    // Saves to the case's own file; a new case asks for one.
    void onSave();
    // Asks for the file; another existing file is asked about before it is replaced.
    void onSaveAs();
    // Asks for a PDF file and writes the report of the case and its analyses into it.
    void onReport();
    void onImport();
    void onPrint();
    void onExit();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void load();
    bool saveCase();
    bool saveCaseAs();
    bool saveCaseTo(const QString& name);
    bool replaceMayGo(const QString& name);
    // The interpretation file beside the case file (inp_interpretation.cpp).
    void saveInterpretation(const QString& caseFile);
    // The picks of the analysis screens on the case now open; nothing when none was made.
    std::optional<Interpretation> currentInterpretation() const;
    void restoreInterpretation(const QString& caseFile);
    // The model of the interpretation file last opened, kept for the next Save while the case
    // is the one it was read with (caseChanges then).
    std::optional<ModelPick> keptModel_;
    std::uint32_t keptModelCase_ = 0;
    bool saveMayOverwrite(const QString& name);
    void markCaseSaved(const QString& caseFile);
    bool openCaseFile(const QString& name);
    void newCase();
    void hideUntilFilledIn();
    void showComboPrompts();
    void addRecentFileEntries();
    void refreshRecentFiles();
    void openRecentFile(const QString& name);

    void onTestType();
    void onTestTimeUnit();
    void onRateTimeUnit();
    void checkUndersaturation();
    GasAnalysis gasAnalysisChoice() const;
    void gasAnalysis();
    void fluidSelection();
    void applyFluidSelection(const FluidSelection& selection);
    void setTabOrderAsRead();
    void onComboActivated(QComboBox* box);
    void onAnalysisEntry(QListWidgetItem* item);
    void onCommand2();
    void onCommand3();
    bool entryMayReplace(int rows, const QString& what);

    Screens& screens_;
    CaseRecord& record_;
    // The case file last opened or saved, and its text then: the case is modified while its
    // text differs.
    QString caseFile_;
    std::string savedCaseText_;
    bool analysisChanged_ = false;
    // The controls the fluid rules show and hide, by objectName.
    std::map<std::string, QWidget*> fluidControls_;
    // While a box is refilled from the record, its text is not read back into it.
    bool refilling_ = false;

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
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;

    QLineEdit* titl = nullptr;
    QLineEdit* ggin = nullptr;
    QLineEdit* trin = nullptr;
    QLineEdit* muin = nullptr;
    QLineEdit* boin = nullptr;
    QLineEdit* hin = nullptr;
    QLineEdit* rwin = nullptr;
    QLineEdit* ctin = nullptr;
    QLineEdit* rein = nullptr;
    QLineEdit* psin = nullptr;
    QLineEdit* phin = nullptr;
    QLineEdit* bwin = nullptr;
    QLineEdit* mwin = nullptr;
    QLineEdit* bgin = nullptr;
    QLineEdit* mgin = nullptr;
    QLineEdit* rsin = nullptr;

    QComboBox* test = nullptr;
    QComboBox* ttime = nullptr;
    QComboBox* rtime = nullptr;
    QComboBox* gaspk = nullptr;

    QWidget* Frame3 = nullptr;
    QCheckBox* Check1 = nullptr;  // oil
    QCheckBox* Check2 = nullptr;  // gas
    QCheckBox* Check3 = nullptr;  // water

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QMenu* fileMenu_ = nullptr;
    // The separator and the entries of the recent case files at the foot of the File menu.
    QList<QAction*> recentEntries_;
};
