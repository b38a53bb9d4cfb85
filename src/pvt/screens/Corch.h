#pragma once

#include <QMainWindow>
#include <QString>

#include "pvt/screens/mox.h"
#include "ui/screen.h"

class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct CaseRecord;
class Screens;

// The correlation selection screen: the oil family and gas type go into the case record, the
// formation rule and rock type stay as this screen's list selections, which the PVT calculation
// reads. Each pick is echoed at once on the PVT screen.
class Corch : public QMainWindow, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "Corch";
    explicit Corch(Screens& screens);

    // Selects the entry of the named list (Oilch, Gasch, Forch, Rocks) and runs the handler a
    // user's pick runs, also when it was already selected. False, and nothing changes, when the
    // list or the entry does not exist.
    bool pick(const QString& list, const QString& entry);

    // The selected texts of Forch and Rocks; empty while nothing is selected.
    QString formationText() const;
    QString rockText() const;

  public slots:
    void onOk();

  protected:
    // Enter is OK; Escape leaves as OK does, since every pick already took effect.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void onPicked(QListWidget* list);
    void echo(mox::Correlation list, const QString& text);

    Screens& screens_;
    CaseRecord& record_;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* Oilch = nullptr;
    QListWidget* Gasch = nullptr;
    QListWidget* Forch = nullptr;
    QListWidget* Rocks = nullptr;
    QPushButton* Command1 = nullptr;
};
