// A seeded monkey: random hostile typing, picks, clicks, menu entries, table keys and plot picks
// on every screen, in any order. After each step no visible text may show NaN, infinity or an
// absurdly long number, the record must stay finite and the program must still run. Each fault
// is reported once, with the step that first showed it and the steps before it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "support/finite_record.h"
#include "ui/plot_surface.h"
#include "ui/screens.h"
#include "ui/scripted_services.h"

namespace {

// File dialogs answer with whatever the monkey chooses; printing keeps no pages, so a long run
// does not pile up images.
class MonkeyServices : public ScriptedServices {
  public:
    // Called anew for each open or save dialog. It must be set before the first dialog, since
    // calling an empty std::function throws. The Monkey constructor installs a random choice and
    // sweep() replaces it with one fixed path.
    std::function<QString()> answer;
    // Set by open dialogs only and cleared at the end of check(), so a value found there belongs
    // to the step just done.
    QString lastOpened;  // the answer of the last open dialog

    QString openFileName(QWidget*, const QString&, FileKind, const QString&) override {
        return lastOpened = answer();
    }
    QString saveFileName(QWidget*, const QString&, FileKind, const QString&) override {
        return answer();
    }
    bool printPage(QWidget*, const QImage&) override { return true; }
};

const QStringList kScreens{"Form1", "inp",   "Datin", "datct", "inpsho",        "skin",
                           "mox",   "Corch", "zn1",   "zn2",   "ModelAnalysis", "Deconvolution"};
const QStringList kSweepOrder{"inp", "skin",  "mox",   "Corch",         "inpsho",       "zn1",
                              "zn2", "Datin", "datct", "ModelAnalysis", "Deconvolution"};

// What a user may type into a number box.
const QStringList kHostile{"",
                           "-",
                           "1e400",
                           "-1e-400",
                           "nan",
                           "inf",
                           "-inf",
                           "0",
                           "-0",
                           "1e308",
                           "-1e308",
                           "-5",
                           "abc",
                           "1,5",
                           "   ",
                           ".",
                           "e5",
                           "1e",
                           "+-2",
                           "0x1F",
                           "1e-320",
                           "5e-324",
                           "-.0",
                           "1.7976931348623157e308",
                           "1e30",
                           "-1e30",
                           "1e29",
                           "2.3e-308",
                           "-2.3e-308",
                           "1e-300",
                           "99999999999999999999999999999999999999999999999999999999999999",
                           "\u00b5s \u2212 3 \u00e9",
                           "\u0661\u0662",  // Arabic-Indic digits
                           "1 2 3",
                           "2500psi"};
// Sound values, so the screens also reach their later states.
const QStringList kSound{"1",    "2",    "0.5",  "100",  "2500", "3000", "0.2", "1e-5",
                         "5000", "10",   "30",   "0.75", "150",  ".18",  "15",  "2800",
                         "72",   "0.01", "1000", "3",    "200",  "0.7",  "40",  "12"};
// The title box takes free text; digits and NaN-like words there would only echo back.
const QStringList kTitles{"",
                          "   ",
                          "two\nlines",
                          "Well \"A-7\", zone 2",
                          "\u6e2c\u8a66 \u2014 \u00e9t\u00e9",
                          QString(300, QChar('x'))};

// A prefix as well as a message: run() recognises a step that found nothing to act on by it and
// draws another.
const QString kNothing = QStringLiteral("nothing to do on ");

// Text and tooltip must equal "Exit" once the mnemonic marks are gone, so "E&xit" matches, while
// an object name only has to contain the word. Callers use this to leave such buttons and actions
// alone, as they would end the run.
bool isExit(const QString& text, const QString& name, const QString& tip) {
    auto plain = [](QString s) { return s.remove(QLatin1Char('&')).trimmed(); };
    return plain(text).compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0 ||
           name.contains(QLatin1String("Exit"), Qt::CaseInsensitive) ||
           plain(tip).compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0;
}

// "nan", "inf", "infinity" as words, or a digit run longer than any sound number shows.
QString badTextReason(const QString& text) {
    // The word boundaries keep ordinary words out: "info" does not match although it starts with
    // "inf". Being static, both patterns are compiled once, which matters because each check()
    // passes a great many texts through here.
    static const QRegularExpression word(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A number of 21 digits, such as 1e20 written out, still passes, and one of 22 digits, such as
    // 1e21, is reported. A decimal point breaks the run, so the digits before and after it are
    // counted apart.
    static const QRegularExpression digits(QStringLiteral("\\d{22,}"));
    if (word.match(text).hasMatch()) {
        return QStringLiteral("NaN/inf");
    }
    if (digits.match(text).hasMatch()) {
        return QStringLiteral("absurd number");
    }
    return {};
}

class Monkey {
  public:
    Monkey(Screens& screens, MonkeyServices& services, CaseRecord& record, const QString& dir,
           unsigned seed)
        : screens_(screens), services_(services), record_(record), dir_(dir), rng_(seed) {
        writeFixtures();
        // The lambda reads files_ at the moment a dialog asks, and it holds this, so the services
        // must not ask for a file once the Monkey is gone.
        services_.answer = [this] { return files_[pick(files_.size())]; };
    }

    // Starts from the input screen and stops early only if the program ends. With the same seed,
    // fixtures and standard library the same steps are drawn again, which is what makes a fault
    // repeatable.
    void run(int steps) {
        screens_.open(QStringLiteral("inp"));
        for (step_ = 1; step_ <= steps; ++step_) {
            QString what = act();
            // A step that found no target is drawn again up to ten times. After that it counts as
            // a step anyway, so the loop ends even on a screen with little to touch.
            for (int retry = 0; retry < 10 && what.startsWith(kNothing); ++retry) {
                what = act();
            }
            if (qEnvironmentVariableIsSet("KX_MONKEY_LOG")) {
                qInfo("%d nTest=%d nRate=%d msgs=%d %s", step_, record_.nTest, record_.nRate,
                      int(services_.messages().size()), qPrintable(what));
            }
            // Remembered before the check, so that a report lists the failing step itself as the
            // last of its recent steps.
            remember(what);
            // Delivers what the step only queued, such as repaints, so their text is there when
            // check() looks.
            QApplication::processEvents();
            check(what);
            // The choices leave out Exit entries and the input window's close box, so an end
            // reached here counts as a fault. Further steps would run on an ended program, hence
            // the return.
            if (services_.ended()) {
                report(QStringLiteral("program ended"), what);
                return;
            }
        }
    }

    // Deterministic sweep over one case (opened from caseFile, or the empty case): on each
    // screen, every box alone with an edge value among sound ones, then all boxes at once with
    // it; after each fill every entry of every list and every button and menu entry of the
    // screen.
    // With only the plots and tables (boxesToo false), just the test data screen is swept.
    // `only` limits the sweep to those screens (all when empty).
    void sweep(const QString& caseFile, bool boxesToo, const QStringList& only = {}) {
        step_ = 0;
        services_.answer = [caseFile] { return caseFile; };
        QWidget* input = screens_.open(QStringLiteral("inp"));
        if (!caseFile.isEmpty()) {
            press(input, QStringLiteral("Open ") + QFileInfo(caseFile).fileName(), [input] {
                for (QAction* a : input->findChildren<QAction*>()) {
                    if (a->objectName() == QLatin1String("mnuOpen")) {
                        a->trigger();
                    }
                }
            });
        }
        // The plots first, while the case is as the file has it.
        pickEverywhere(screens_.open(QStringLiteral("inpsho")), QStringLiteral("inpsho"));
        // Each box alone with the first three; all boxes at once with every one.
        static const QStringList edges{"0", "-5", "1e30", "-1e30", "1e-300", ""};
        for (const QString& name : kSweepOrder) {
            if ((!boxesToo && name != QLatin1String("inpsho")) ||
                (!only.isEmpty() && !only.contains(name))) {
                continue;
            }
            QWidget* w = openForSweep(name);
            pickEverywhere(w, name);
            const QList<QLineEdit*> boxes = boxesToo ? numberBoxes(w) : QList<QLineEdit*>();
            for (qsizetype e = 0; e < edges.size() && boxesToo; ++e) {
                const QString& edge = edges[e];
                for (qsizetype b = e < 3 ? 0 : boxes.size(); b <= boxes.size(); ++b) {
                    for (qsizetype k = 0; k < boxes.size(); ++k) {
                        const bool hostile = b == boxes.size() || k == b;
                        boxes[k]->setText(hostile ? edge : kSound[k % kSound.size()]);
                        typed_[boxes[k]].insert(boxes[k]->text());
                    }
                    const QString fill = QStringLiteral("%1 \"%2\" into %3")
                                             .arg(name, edge,
                                                  b == boxes.size() ? QStringLiteral("all boxes")
                                                                    : boxes[b]->objectName());
                    pressEverything(w, fill, b == boxes.size());
                    if (!w->isVisible()) {
                        w = screens_.open(name);
                    }
                }
            }
            pickEverywhere(w, name);
            editEveryTable(w, name, {"-5", "1e30", "1e-300", ""});
        }
    }

    const std::vector<std::string>& faults() const { return faults_; }

  private:
    // The analysis screen as the user reaches it, through the input screen's list, so its plot
    // data are prepared first; the other screens directly.
    QWidget* openForSweep(const QString& name) {
        if (name == QLatin1String("zn1")) {
            // A missing list or entry leaves items empty, and the screen is then opened directly
            // by the last line like the others.
            auto* list = screens_.open(QStringLiteral("inp"))->findChild<QListWidget*>("List1");
            const auto items = list != nullptr ? list->findItems(QStringLiteral("Semilog Analysis"),
                                                                 Qt::MatchExactly)
                                               : QList<QListWidgetItem*>();
            if (!items.isEmpty()) {
                // Capturing items by reference is sound only because press() runs the function
                // before it returns.
                press(list, QStringLiteral("inp List1 Semilog Analysis"), [list, &items] {
                    list->setCurrentItem(items.front());
                    emit list->itemClicked(items.front());
                });
            }
        }
        return screens_.open(name);
    }

    // Finds the boxes that are meant to hold a number. An editable combo box has a QLineEdit as
    // its child, which is left out because it belongs to the list, and so is titl, which takes
    // free text.
    static QList<QLineEdit*> numberBoxes(QWidget* w) {
        QList<QLineEdit*> out;
        for (QLineEdit* box : usable<QLineEdit>(w)) {
            if (qobject_cast<QComboBox*>(box->parentWidget()) == nullptr &&
                box->objectName() != QLatin1String("titl")) {
                out.append(box);
            }
        }
        return out;
    }

    // One counted step of the sweep. The function runs at once, so callers may capture locals by
    // reference. The widget argument is not used; it only shows at the call where the step
    // happens.
    template <class F>
    void press(QWidget*, const QString& what, F&& f) {
        ++step_;
        remember(what);
        // Logged before the action runs, so if the program crashes, the last line names the step
        // that did it. In run() the text exists only after the action, so there the line follows
        // it.
        if (qEnvironmentVariableIsSet("KX_MONKEY_LOG")) {
            qInfo("%d nTest=%d nRate=%d %s", step_, record_.nTest, record_.nRate, qPrintable(what));
        }
        f();
        QApplication::processEvents();
        check(what);
    }

    // Buttons and menu entries of w that stay on it (no Exit), and with lists too every entry
    // of every list box and combo box.
    void pressEverything(QWidget* w, const QString& fill, bool lists) {
        // The lists go first, so the buttons afterwards work with whatever the last entries
        // selected.
        if (lists) {
            for (QComboBox* box : usable<QComboBox>(w)) {
                // The count is read again on each turn, because choosing an entry may refill or
                // shorten the list.
                for (int i = 0; i < box->count(); ++i) {
                    press(w, fill + QStringLiteral(", select ") + box->itemText(i), [box, i] {
                        // setCurrentIndex alone does not stand for a user's choice: Qt emits
                        // activated and textActivated only on user interaction, so both are sent
                        // by hand. Sending them also covers the entry that is already current, for
                        // which setCurrentIndex changes nothing.
                        box->setCurrentIndex(i);
                        emit box->activated(i);
                        emit box->textActivated(box->itemText(i));
                    });
                }
            }
            for (QListWidget* list : usable<QListWidget>(w)) {
                for (int i = 0; i < list->count(); ++i) {
                    QListWidgetItem* item = list->item(i);
                    press(w, fill + QStringLiteral(", click ") + item->text(), [list, item] {
                        // As with combo boxes, setting the current item does not emit itemClicked,
                        // so handlers tied to the click need the explicit signal.
                        list->setCurrentItem(item);
                        emit list->itemClicked(item);
                    });
                }
            }
        }
        for (QAbstractButton* b : usable<QAbstractButton>(w)) {
            // Visibility and enabled state are tested again although usable() has done so, because
            // a button pressed earlier in this loop may have hidden or disabled this one. Tool
            // buttons, which Qt also creates for itself inside other widgets, are passed over.
            if (!isExit(b->text(), b->objectName(), b->toolTip()) && !b->inherits("QToolButton") &&
                b->isVisibleTo(w) && b->isEnabled()) {
                press(w, fill + QStringLiteral(", click ") + where(b), [b] { b->click(); });
            }
        }
        if (lists) {
            for (QAction* a : w->findChildren<QAction*>()) {
                // An action with a menu only opens a submenu and a separator does nothing. The
                // entries inside submenus are still reached where they are children of w at some
                // depth, as findChildren searches the whole tree.
                if (a->isVisible() && a->isEnabled() && a->menu() == nullptr && !a->isSeparator() &&
                    !isExit(a->text(), a->objectName(), a->toolTip())) {
                    press(w, fill + QStringLiteral(", trigger ") + a->objectName() + a->text(),
                          [a] { a->trigger(); });
                }
            }
        }
    }

    // With each entry of each list selected, presses on a grid over every plot (the same spot
    // twice, too) and moves between them. List boxes count only beside a plot: elsewhere their
    // entries open other screens.
    void pickEverywhere(QWidget* w, const QString& name) {
        const QList<PlotSurface*> plots = usable<PlotSurface>(w);
        // Sends 75 presses to each plot for one list entry: 25 spots once, then the same 25 twice
        // in a row. Without plots it does nothing.
        auto pressGrid = [&](const QString& entry) {
            for (PlotSurface* plot : plots) {
                // Single presses pair neighbouring spots into lines; then each spot twice.
                for (int times = 1; times <= 2; ++times) {
                    for (int g = 0; g < 25; ++g) {
                        const int gx = g / 5;
                        // Shifts the starting row by one in each column, so the order does not
                        // simply run down every column from the top. For g = 7, gx is 1 and gy is
                        // (2 + 1) % 5 = 3. Each of the 25 spots still comes up once per pass.
                        const int gy = (g % 5 + gx) % 5;
                        // The grid includes both borders: a plot 400 wide is pressed at 0, 100,
                        // 200, 300 and 400. The signals carry user coordinates, so the pixel
                        // position is converted first. That is done once per spot, so a repeated
                        // press has exactly the same coordinates.
                        const QPointF at = plot->toUser(
                            QPointF(plot->width() * gx / 4.0, plot->height() * gy / 4.0));
                        const QString what = QStringLiteral("%1 with %2: press %3,%4 on %5")
                                                 .arg(name, entry)
                                                 .arg(gx)
                                                 .arg(gy)
                                                 .arg(where(plot));
                        for (int k = 0; k < times; ++k) {
                            press(w, what, [plot, at] {
                                // A real mouse moves to a spot before it presses there, so
                                // handlers see the position first.
                                emit plot->mouseMoved(at.x(), at.y());
                                emit plot->mouseDown(at.x(), at.y());
                            });
                        }
                    }
                }
            }
        };
        for (QComboBox* box : usable<QComboBox>(w)) {
            for (int i = 0; i < box->count(); ++i) {
                // This selection does not go through press(), so it is neither counted nor checked
                // by itself. Any bad text it brings up is found by the next step's check and
                // reported under that step.
                box->setCurrentIndex(i);
                emit box->activated(i);
                emit box->textActivated(box->itemText(i));
                pressGrid(box->itemText(i));
            }
        }
        if (plots.isEmpty()) {
            return;
        }
        for (QListWidget* list : usable<QListWidget>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                list->setCurrentItem(item);
                emit list->itemClicked(item);
                pressGrid(item->text());
            }
        }
    }

    // On each table: the first rows, a middle and the last row, each column; each edge value
    // entered and accepted, then INSERT and DELETE there (down to an empty table).
    void editEveryTable(QWidget* w, const QString& name, const QStringList& edges) {
        for (QTableWidget* t : usable<QTableWidget>(w)) {
            for (int round = 0; round < 2; ++round) {
                // Read before the edits of the round, so the chosen rows stay put while INSERT and
                // DELETE change the table. With 10 rows they are 0, 2, 5 and 9. With an empty
                // table they are 0, 2, 0 and -1, which the column loop all refuses.
                const int rows = t->rowCount();
                for (int r : {0, 2, rows / 2, rows - 1}) {
                    // The row is compared with the current row count before each column, because a
                    // DELETE in the column before may have removed it.
                    for (int c = 0; c < t->columnCount() && r >= 0 && r < t->rowCount(); ++c) {
                        const QString cell = QStringLiteral("%1 cell %2,%3 of %4")
                                                 .arg(name)
                                                 .arg(r)
                                                 .arg(c)
                                                 .arg(where(t));
                        for (const QString& edge : edges) {
                            press(w, cell + QStringLiteral(" gets \"") + edge + '"', [&, r, c] {
                                t->setCurrentCell(r, c);
                                emit t->cellClicked(r, c);
                                // The edge goes into each usable box of the screen, not only the
                                // one that edits the cell, so the code need not know which box
                                // belongs to which table. The text is noted in typed_ so that
                                // check() excuses it there, while the table cells stay under
                                // check.
                                for (QLineEdit* box : usable<QLineEdit>(w)) {
                                    box->setText(edge);
                                    typed_[box].insert(box->text());
                                }
                                // Pressing OK is what passes the boxes' text on. On a screen
                                // without such a button the text simply stays in the boxes.
                                for (QAbstractButton* b : usable<QAbstractButton>(w)) {
                                    if (b->text() == QLatin1String("OK")) {
                                        b->click();
                                    }
                                }
                            });
                        }
                        // The first round inserts and the second deletes, so deleting also meets
                        // the rows that were just added.
                        const int key = round == 0 ? Qt::Key_Insert : Qt::Key_Delete;
                        press(w, cell + QStringLiteral(" key %1").arg(key), [t, r, c, key] {
                            t->setCurrentCell(r, c);
                            emit t->cellClicked(r, c);
                            QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
                            // Sent straight to the table, so it arrives whether or not the table
                            // has the focus.
                            QApplication::sendEvent(t, &k);
                        });
                    }
                }
            }
            // Deletes until the table is empty. The limit of 40 ends the loop for long tables and
            // for tables that keep some rows whatever is pressed.
            for (int k = 0; k < 40 && t->rowCount() > 0; ++k) {
                press(w,
                      QStringLiteral("%1 DELETE in the first data row of %2").arg(name, where(t)),
                      [t] {
                          // Takes row 2 while there are at least three rows and the last row after
                          // that: 5 rows give row 2, 2 rows give row 1, and 1 row gives row 0. The
                          // loop condition guarantees at least one row.
                          t->setCurrentCell(std::min(2, t->rowCount() - 1), 0);
                          emit t->cellClicked(t->currentRow(), 0);
                          QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                          QApplication::sendEvent(t, &k);
                      });
            }
        }
    }

    // Draws an index from 0 to n - 1. For n = 0 the upper bound would wrap round to the largest
    // value, so 0 is returned without drawing, and callers must make sure themselves that there is
    // something to index.
    std::size_t pick(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }
    // Null for an empty list, so callers test the result before they use it.
    template <class T>
    T* any(const QList<T*>& list) {
        return list.isEmpty() ? nullptr : list[static_cast<qsizetype>(pick(list.size()))];
    }

    // Fills files_ with the paths the dialogs may answer: the examples, damaged forms of them,
    // made-up data and paths that cannot work. The examples themselves are only read. The copies
    // in dir_ may be overwritten during a run, as save dialogs draw from the same list.
    void writeFixtures() {
        auto write = [this](const QString& name, const QByteArray& bytes) {
            QFile f(QDir(dir_).filePath(name));
            if (f.open(QIODevice::WriteOnly)) {
                f.write(bytes);
            }
            // The path is listed even if the file could not be written; a dialog may then answer
            // with a file that is not there.
            files_.push_back(f.fileName());
        };
        // Found from the path of this source file as the compiler saw it, so the source tree has
        // to be in place when the test runs. If it is not, the loop finds nothing and only the
        // made-up files remain.
        const QDir examples(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                            QStringLiteral("/../../examples"));
        for (const QString& name : examples.entryList({"*.case", "*.txt"}, QDir::Files)) {
            QFile f(examples.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray text = f.readAll();
                write(name, text);
                // Cut by bytes, not by lines, so the end usually falls inside a line or a number:
                // 101 bytes leave 50.
                write(QStringLiteral("half_") + name, text.left(text.size() / 2));
                QByteArray huge = text;
                // The comma makes one field into two, so the fields after it shift as well: "2500"
                // becomes "1e308,500". A copy is changed because replace works in place and text
                // is still needed for the zero form.
                huge.replace("2", "1e308,");
                write(QStringLiteral("huge_") + name, huge);
                QByteArray zero = text;
                zero.replace(QByteArray("1"), QByteArray("0"));
                write(QStringLiteral("zero_") + name, zero);
            }
        }
        write(QStringLiteral("empty.case"), {});
        write(QStringLiteral("garbage.case"), QByteArray("\x01\xff\xfe,,\"\r\n\"nan,inf\n", 16));
        write(QStringLiteral("gauge_huge.txt"), "0 1e308\n1e308 -1e308\n1e300 1e300\n");
        // Three equal points, so differences in time and in pressure are both zero.
        write(QStringLiteral("gauge_same.txt"), "1 2000\n1 2000\n1 2000\n");
        write(QStringLiteral("gauge_negative.txt"), "-1 -2000\n-2 0\n0 0\n");
        // One heading line and 1203 rows. Times rise by 0.25 up to 300.75, and pressures go round
        // between 2994 and 3000: row 1 has 2999 and row 7 has 3000.
        QByteArray many = "time pressure\n";
        for (int i = 1; i <= 1203; ++i) {
            many += QByteArray::number(i * 0.25) + '\t' + QByteArray::number(3000 - i % 7) + '\n';
        }
        write(QStringLiteral("gauge_many.txt"), many);
        // Not created here: the file appears once a save dialog draws this path. check() knows it
        // by its name, so the two must be changed together.
        files_.push_back(QDir(dir_).filePath(QStringLiteral("saved.case")));
        // The folder in this path is not created either, so opening it fails and so does saving to
        // it. The entry after it is a directory in place of a file.
        files_.push_back(QDir(dir_).filePath(QStringLiteral("missing/none.case")));
        files_.push_back(dir_);
        files_.push_back(QString());  // cancel
    }

    // The order is that of kScreens, not of opening, so a drawn index means the same window when a
    // run is repeated. Screens that are not open yet are null and are left out.
    QList<QWidget*> windows() const {
        QList<QWidget*> shown;
        for (const QString& name : kScreens) {
            if (QWidget* w = screens_.find(name); w != nullptr && w->isVisible()) {
                shown.append(w);
            }
        }
        return shown;
    }

    // The widgets of a type that a user could reach at this moment. isVisibleTo judges them as if
    // the window were shown, and isEnabled also takes disabled parents into account. The result is
    // a snapshot, so a widget in it may become hidden or disabled while a caller works through it.
    template <class T>
    static QList<T*> usable(QWidget* window) {
        QList<T*> out;
        for (T* w : window->findChildren<T*>()) {
            if (w->isVisibleTo(window) && w->isEnabled()) {
                out.append(w);
            }
        }
        return out;
    }

    // Gives "window/object", such as "inp/hin". The text is part of the fault keys, so widgets of
    // one window without an object name share a key.
    static QString where(QObject* o) {
        QWidget* w = qobject_cast<QWidget*>(o);
        const QString window = w != nullptr ? w->window()->objectName() : QString();
        return window + QLatin1Char('/') + o->objectName();
    }

    // Does one random action and returns its description. Out of 100 draws about 7 open a screen,
    // 5 fill one, 28 type, 10 choose in a combo box, 14 click a button, 14 trigger an action, 8
    // click a list entry, 6 go to a table, 3 to the window and 5 to a plot. A branch without a
    // target falls through to kNothing at the end.
    QString act() {
        const std::size_t kind = pick(100);
        if (kind < 7) {
            const QString name = kScreens[static_cast<qsizetype>(pick(kScreens.size()))];
            screens_.open(name);
            return QStringLiteral("open ") + name;
        }
        QList<QWidget*> shown = windows();
        // The splash screen has nothing to touch; most steps go to the others.
        if (shown.size() > 1 && pick(10) != 0) {
            shown.removeIf([](QWidget* w) { return w->objectName() == QLatin1String("Form1"); });
        }
        QWidget* window = any(shown);
        if (window == nullptr) {
            screens_.open(QStringLiteral("inp"));
            return QStringLiteral("open inp (nothing shown)");
        }
        if (kind < 12) {
            // Sound values in every box, then perhaps one hostile one: the calculations run
            // with all their inputs but one in range.
            QString last;
            for (QLineEdit* box : usable<QLineEdit>(window)) {
                if (qobject_cast<QComboBox*>(box->parentWidget()) == nullptr &&
                    box->objectName() != QLatin1String("titl")) {
                    box->setText(kSound[static_cast<qsizetype>(pick(kSound.size()))]);
                    typed_[box].insert(box->text());
                    last = box->objectName();
                }
            }
            // No number box was filled, so the step counts as nothing done and is drawn again.
            if (last.isEmpty()) {
                return kNothing + window->objectName();
            }
            if (QLineEdit* box = any(usable<QLineEdit>(window));
                box && pick(2) == 0 && box->objectName() != "titl") {
                box->setText(kHostile[static_cast<qsizetype>(pick(kHostile.size()))]);
                typed_[box].insert(box->text());
                return QStringLiteral("fill %1, then \"%2\" into %3")
                    .arg(window->objectName(), box->text().left(40), box->objectName());
            }
            return QStringLiteral("fill ") + window->objectName();
        }
        if (kind < 40) {
            if (QLineEdit* box = any(usable<QLineEdit>(window))) {
                if (qobject_cast<QComboBox*>(box->parentWidget()) != nullptr) {
                    // Draws a whole new step, including its kind, so the result may be any other
                    // action.
                    return act();  // the combo boxes' own editors are picked below
                }
                const bool title = box->objectName() == QLatin1String("titl");
                // For number boxes two draws in three are hostile and one is sound, so that some
                // boxes recover and the calculations go on running.
                const QStringList& pool = title ? kTitles : (pick(3) == 0 ? kSound : kHostile);
                const QString text = pool[static_cast<qsizetype>(pick(pool.size()))];
                box->setText(text);
                typed_[box].insert(box->text());
                return QStringLiteral("type \"%1\" into %2").arg(text.left(40), where(box));
            }
        } else if (kind < 50) {
            if (QComboBox* box = any(usable<QComboBox>(window)); box && box->count() > 0) {
                const int i = static_cast<int>(pick(box->count()));
                box->setCurrentIndex(i);
                emit box->activated(i);
                emit box->textActivated(box->itemText(i));
                return QStringLiteral("select \"%1\" in %2").arg(box->itemText(i), where(box));
            }
        } else if (kind < 64) {
            QList<QAbstractButton*> buttons;
            for (QAbstractButton* b : usable<QAbstractButton>(window)) {
                if (!isExit(b->text(), b->objectName(), b->toolTip()) &&
                    !b->inherits("QToolButton")) {
                    buttons.append(b);
                }
            }
            if (QAbstractButton* b = any(buttons)) {
                b->click();
                return QStringLiteral("click %1 \"%2\"").arg(where(b), b->text());
            }
        } else if (kind < 78) {
            QList<QAction*> actions;
            for (QAction* a : window->findChildren<QAction*>()) {
                if (a->isVisible() && a->isEnabled() && a->menu() == nullptr && !a->isSeparator() &&
                    !isExit(a->text(), a->objectName(), a->toolTip())) {
                    actions.append(a);
                }
            }
            if (QAction* a = any(actions)) {
                a->trigger();
                return QStringLiteral("trigger %1/%2 \"%3\"")
                    .arg(window->objectName(), a->objectName(), a->text());
            }
        } else if (kind < 86) {
            if (QListWidget* list = any(usable<QListWidget>(window)); list && list->count() > 0) {
                QListWidgetItem* item = list->item(static_cast<int>(pick(list->count())));
                list->setCurrentItem(item);
                emit list->itemClicked(item);
                return QStringLiteral("click entry \"%1\" of %2").arg(item->text(), where(list));
            }
        } else if (kind < 92) {
            if (QTableWidget* t = any(usable<QTableWidget>(window))) {
                // Half the draws click a cell if the table has one. The rest, and those on a table
                // without cells, press a key, so DELETE and INSERT also meet an empty table.
                if (pick(2) == 0 && t->rowCount() > 0 && t->columnCount() > 0) {
                    const int r = static_cast<int>(pick(t->rowCount()));
                    const int c = static_cast<int>(pick(t->columnCount()));
                    t->setCurrentCell(r, c);
                    emit t->cellClicked(r, c);
                    return QStringLiteral("click cell %1,%2 of %3").arg(r).arg(c).arg(where(t));
                }
                static const int keys[] = {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Down, Qt::Key_A};
                const int key = keys[pick(4)];
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(t, &press);
                return QStringLiteral("key %1 in %2").arg(key).arg(where(t));
            }
        } else if (kind < 95) {
            return windowAction(window);
        } else {
            if (PlotSurface* plot = any(usable<PlotSurface>(window))) {
                // The added 1 includes the far border: a plot 400 wide gives 0 to 400.
                const double px = static_cast<double>(pick(plot->width() + 1));
                const double py = static_cast<double>(pick(plot->height() + 1));
                const QPointF user = plot->toUser(QPointF(px, py));
                if (pick(3) == 0) {
                    emit plot->mouseMoved(user.x(), user.y());
                    return QStringLiteral("move over %1 at %2,%3").arg(where(plot)).arg(px).arg(py);
                }
                emit plot->mouseDown(user.x(), user.y());
                return QStringLiteral("pick on %1 at %2,%3").arg(where(plot)).arg(px).arg(py);
            }
        }
        return kNothing + window->objectName();
    }

    // What a user does to a window as a whole: types into an editable list, resizes the window
    // (down to nothing), presses Escape or Enter, or closes it with its close box (the input
    // window's close box ends the program, so not that one).
    QString windowAction(QWidget* window) {
        switch (pick(4)) {
            case 0:
                // A combo box that is not editable ends in the nothing-to-do text after the
                // switch. An editable one always has a line edit, so that pointer needs no test.
                if (QComboBox* box = any(usable<QComboBox>(window)); box && box->isEditable()) {
                    const QString text = kHostile[static_cast<qsizetype>(pick(kHostile.size()))];
                    box->lineEdit()->setText(text);
                    typed_[box->lineEdit()].insert(box->lineEdit()->text());
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(box, &enter);
                    return QStringLiteral("type \"%1\" and Enter into %2").arg(text, where(box));
                }
                break;
            case 1: {
                static const QSize sizes[] = {{1, 1}, {0, 0}, {120, 90}, {2400, 1600}, {900, 700}};
                const QSize size = sizes[pick(std::size(sizes))];
                // The description gives the size asked for; Qt keeps the window within its minimum
                // and maximum size.
                window->resize(size);
                return QStringLiteral("resize %1 to %2x%3")
                    .arg(window->objectName())
                    .arg(size.width())
                    .arg(size.height());
            }
            case 2: {
                const int key = pick(2) == 0 ? Qt::Key_Escape : Qt::Key_Return;
                QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                return QStringLiteral("key %1 on %2").arg(key).arg(where(target));
            }
            default:
                if (window->objectName() != QLatin1String("inp")) {
                    window->close();
                    return QStringLiteral("close ") + window->objectName();
                }
        }
        return kNothing + window->objectName();
    }

    // Keeps the last 12 steps, the current one included; the thirteenth pushes out the oldest.
    void remember(const QString& what) {
        recent_.push_back(QStringLiteral("%1: %2").arg(step_).arg(what));
        if (recent_.size() > 12) {
            recent_.pop_front();
        }
    }

    // The key decides whether a fault is new and the detail only describes its first appearance.
    // Text that changes from step to step belongs in the detail, or one fault would be reported
    // again and again.
    void report(const QString& key, const QString& detail) {
        if (!seen_.insert(key).second) {
            return;
        }
        QString text =
            QStringLiteral("%1: %2 (step %3)\n  steps before:").arg(key, detail).arg(step_);
        for (const QString& s : recent_) {
            text += QStringLiteral("\n    ") + s;
        }
        faults_.push_back(text.toStdString());
    }

    // The bad text stays out of the key, so a label that shows several absurd numbers is reported
    // once, while NaN in the same label is a separate fault.
    void checkText(const QString& kind, QObject* owner, const QString& text) {
        const QString reason = badTextReason(text);
        if (!reason.isEmpty()) {
            report(QStringLiteral("%1 in %2 %3").arg(reason, kind, where(owner)),
                   QStringLiteral("shows \"%1\"").arg(text.left(120)));
        }
    }

    // Runs after each step and covers all screens that exist, not just the one acted on, because a
    // change to the record can show elsewhere. Hidden windows are included. The step's messages
    // are read first and cleared near the end, so each belongs to one step.
    void check(const QString& what) {
        for (const QString& name : kScreens) {
            QWidget* window = screens_.find(name);
            if (window == nullptr) {
                continue;
            }
            for (PlotSurface* plot : window->findChildren<PlotSurface*>()) {
                // Connected once per plot; a second connection would record each text twice. The
                // connection ends with the plot, but the lambda uses this, so plots must not write
                // once the Monkey is gone.
                if (listened_.insert(plot).second) {
                    QObject::connect(plot, &PlotSurface::textWritten, plot,
                                     [this, plot](const QString& t) {
                                         written_.append({plot, t});
                                     });
                }
            }
            for (QLabel* l : window->findChildren<QLabel*>()) {
                if (l->isVisibleTo(window)) {
                    checkText(QStringLiteral("label"), l, l->text());
                }
            }
            for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
                // What the user typed into a box may come back (an editable list keeps it).
                const auto typed = typed_.find(e);
                // Only text that was typed into this very box is excused. If "nan" was typed and
                // is still there, it passes; if the program writes "inf" into a box where nobody
                // typed it, it is reported.
                if (e->isVisibleTo(window) &&
                    (typed == typed_.end() || typed->second.count(e->text()) == 0)) {
                    checkText(QStringLiteral("box"), e, e->text());
                }
            }
            for (QTableWidget* t : window->findChildren<QTableWidget*>()) {
                for (int r = 0; r < t->rowCount(); ++r) {
                    for (int c = 0; c < t->columnCount(); ++c) {
                        // Qt returns null for a cell that was never given an item.
                        if (QTableWidgetItem* item = t->item(r, c)) {
                            checkText(QStringLiteral("cell"), t, item->text());
                        }
                    }
                }
            }
            for (QListWidget* list : window->findChildren<QListWidget*>()) {
                for (int i = 0; i < list->count(); ++i) {
                    checkText(QStringLiteral("list entry"), list, list->item(i)->text());
                }
            }
        }
        // Text drawn on a plot is not kept in a widget that could be read later, so it was
        // collected from the signal since the last check.
        for (const auto& [plot, text] : written_) {
            if (qEnvironmentVariableIsSet("KX_MONKEY_LOG")) {
                qInfo("  %s writes \"%s\"", qPrintable(where(plot)), qPrintable(text));
            }
            checkText(QStringLiteral("plot text"), plot, text);
        }
        written_.clear();
        for (const auto& m : services_.messages()) {
            const QString reason = badTextReason(m.title + QLatin1Char(' ') + m.text);
            if (!reason.isEmpty()) {
                report(QStringLiteral("%1 in message \"%2\"").arg(reason, m.title),
                       QStringLiteral("says \"%1\"").arg(m.text.left(160)));
            }
        }
        // A case the program saved always opens again.
        if (what.contains(QLatin1String("Open")) &&
            services_.lastOpened.endsWith(QLatin1String("saved.case")) &&
            QFile::exists(services_.lastOpened)) {
            for (const auto& m : services_.messages()) {
                if (m.text.contains(QLatin1String("saved.case"))) {  // the file was refused
                    report(QStringLiteral("saved case does not open"), m.title + ": " + m.text);
                }
            }
        }
        // Has to come after the test above, which needs both the path and the messages of this
        // step.
        services_.lastOpened.clear();
        services_.clearMessages();
        for (const std::string& field : recordcheck::nonFiniteFields(record_)) {
            const QString f = QString::fromStdString(field);
            // The part before the first space is the key and the whole string the detail, so a
            // field is reported once even if the rest of the string changes.
            report(QStringLiteral("record field ") + f.section(QLatin1Char(' '), 0, 0), f);
        }
    }

    // The three references belong to the caller, which declares them before the Monkey so that
    // they outlive it.
    Screens& screens_;
    MonkeyServices& services_;
    CaseRecord& record_;
    QString dir_;
    std::mt19937 rng_;
    std::vector<QString> files_;
    // Kept per box and never emptied, so a text typed earlier stays excused in that box but not in
    // another.
    std::map<QLineEdit*, std::set<QString>> typed_;
    std::deque<QString> recent_;
    std::set<QString> seen_;
    std::set<PlotSurface*> listened_;
    QList<std::pair<PlotSurface*, QString>> written_;
    std::vector<std::string> faults_;
    int step_ = 0;
};

// ./test.sh runs a seeded sample of the sweep's (case, screen) pairs and a shorter monkey;
// ./reliability.sh sets KX_MONKEY_FULL and runs all of both. KX_MONKEY_SEED picks another sample
// and another monkey, to replay a fault that needs a different path to show.
bool fullRun() {
    return qEnvironmentVariableIsSet("KX_MONKEY_FULL");
}

unsigned monkeySeed() {
    return qEnvironmentVariableIsSet("KX_MONKEY_SEED")
               ? qEnvironmentVariable("KX_MONKEY_SEED").toUInt()
               : 20261218u;
}

}  // namespace

TEST(MonkeyTest, EdgeValuesInEveryBoxOnEveryCaseKeepTextAndRecordFinite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir examples(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                        QStringLiteral("/../../examples"));
    QStringList cases{QString()};  // and the empty case
    for (const QString& name : examples.entryList({"*.case"}, QDir::Files)) {
        const QString copy = QDir(dir.path()).filePath(name);
        ASSERT_TRUE(QFile::copy(examples.filePath(name), copy));
        cases.append(copy);
    }
    // One-rate drawdowns, where the Cartesian picks work: as measured, with one pressure
    // throughout, and with one time throughout.
    QFile source(examples.filePath(QStringLiteral("three_rate_drawdown.case")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = source.readAll().split('\n');
    ASSERT_GT(lines.size(), 8);
    lines[1] = "1" + lines[1].mid(lines[1].indexOf(','));  // one rate period: the first
    lines.remove(3, 2);
    for (int variant = 0; variant < 3; ++variant) {
        QByteArray text;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            const qsizetype comma = line.indexOf(',');
            if (i >= 3 && comma > 0 && variant == 1) {
                line = line.left(comma) + ",4000\r";
            } else if (i >= 3 && comma > 0 && variant == 2) {
                line = "5" + line.mid(comma);
            }
            text += line + (i + 1 < lines.size() ? "\n" : "");
        }
        QFile out(QDir(dir.path()).filePath(QStringLiteral("one_rate_%1.case").arg(variant)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        cases.append(out.fileName());
    }
    // The degenerate drawdowns only matter to the plot and the tables.
    auto boxesToo = [](const QString& file) {
        return !file.contains(QLatin1String("one_rate_1")) &&
               !file.contains(QLatin1String("one_rate_2"));
    };
    // Every (case, screen) of the sweep, or a seeded sample of them.
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& file : cases) {
        for (const QString& name : kSweepOrder) {
            if (boxesToo(file) || name == QLatin1String("inpsho")) {
                pairs.emplace_back(file, name);
            }
        }
    }
    if (!fullRun()) {
        constexpr std::size_t kSampled = 6;
        std::mt19937 rng(monkeySeed());
        std::shuffle(pairs.begin(), pairs.end(), rng);
        pairs.resize(kSampled);
    }
    for (const QString& file : cases) {
        QStringList only;
        for (const auto& [f, name] : pairs) {
            if (f == file) {
                only.append(name);
            }
        }
        if (only.isEmpty()) {
            continue;
        }
        SCOPED_TRACE("case " + (file.isEmpty() ? std::string("(empty)") : file.toStdString()) +
                     ", screens " + only.join(' ').toStdString() + ", seed " +
                     std::to_string(monkeySeed()));
        CaseRecord record;
        MonkeyServices services;
        Screens screens(record, services);
        Monkey monkey(screens, services, record, dir.path(), 1);
        monkey.sweep(file, boxesToo(file), only);
        for (const std::string& fault : monkey.faults()) {
            ADD_FAILURE() << fault;
        }
    }
}

TEST(MonkeyTest, HostileInputOnEveryScreenKeepsTextAndRecordFinite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CaseRecord record;
    MonkeyServices services;
    Screens screens(record, services);
    Monkey monkey(screens, services, record, dir.path(), monkeySeed());
    monkey.run(qEnvironmentVariableIntValue("KX_MONKEY_STEPS") > 0
                   ? qEnvironmentVariableIntValue("KX_MONKEY_STEPS")
                   : (fullRun() ? 3000 : 1000));
    for (const std::string& fault : monkey.faults()) {
        ADD_FAILURE() << fault;
    }
}
