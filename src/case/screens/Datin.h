#pragma once

#include <QDialog>

#include "ui/screen.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
struct CaseRecord;
class Screens;

// The entry dialog: takes the rate history (entryMode 1) or the test points (entryMode 0) row by
// row, each accepted row going into the record at once; Done sets the counts and the derived
// rate values. Shown without blocking the input screen.
class Datin : public QDialog, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "Datin";
    explicit Datin(Screens& screens);

    // Opened by "Input Rate Data" or "Input Test Data": starts again at row 1.
    void activate() override;

  protected:
    // Coming back to the dialog (after clicking the input screen) keeps the rows entered so far.
    void changeEvent(QEvent* event) override;
    // Escape and the close box: after a stored row this is Done (and stays open when Done
    // refuses), so the counts never lag behind the rows already written.
    void reject() override;

  private:
    void setCaptions();
    void onOk();
    void onDone();
    void onFirstBoxEdited();
    void clearRow();
    void limitMessage(const char* text);
    void setStartPressure(double value);
    void showRow();

    Screens& screens_;
    CaseRecord& record_;

    QLabel* lyrlab = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* rowLabel = nullptr;  // the row the next OK stores
    QLineEdit* conv = nullptr;
    QLineEdit* conv2 = nullptr;
    QLineEdit* conv3 = nullptr;
    QLineEdit* conv4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    bool rowStored_ = false;  // a row went into the record in this visit
};
