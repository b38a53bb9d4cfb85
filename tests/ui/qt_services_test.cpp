#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "ui/services.h"

namespace {

struct Shown {
    QString text;
    QSize labelSize;
    int lineHeight = 0;
    // Appended to and not cleared, so a Shown used for two questions holds the buttons of both.
    QStringList buttons;
};

// Runs a question through the desktop services, reads the dialog it shows and presses the
// button named `press` (or Escape when empty).
int showAndAnswer(const QString& title, const QString& text, const QStringList& buttons,
                  const QString& press, Shown& shown) {
    QtServices services;
    // Capturing by reference works here because ask() blocks in this function until the dialog
    // closes, so the locals outlive the callback.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("messageText"));
        ASSERT_NE(label, nullptr);
        // U+200B is the zero-width space, an invisible place where a line may break; without it
        // the text compares equal to the one passed in.
        shown.text = label->text().remove(QChar(0x200B));
        shown.labelSize = label->size();
        shown.lineHeight = label->fontMetrics().height();
        for (auto* b : dialog->findChildren<QPushButton*>()) {
            shown.buttons << b->text();
            if (b->text() == press) {
                b->click();
            }
        }
        if (press.isEmpty()) {
            dialog->reject();
        }
    });
    return services.ask(nullptr, title, text, buttons);
}

TEST(QtMessageBox, LongRefusalWrapsAndShowsItsWholeText) {
    // A long path without blanks, as a refusal names its file, longer than the box may be wide
    // on this screen.
    const int half = QApplication::primaryScreen()->availableGeometry().width() / 2;
    QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("wells/north-field/pad-7"));
    while (QFontMetrics(QApplication::font()).horizontalAdvance(path) < std::max(320, half) + 50) {
        path += QStringLiteral("/well-7-12/tests/2024-03");
    }
    const QString text =
        QStringLiteral("Line 2: expected the pressure of test point 1 (a number).\n") + path +
        QStringLiteral("/trunc_header.case");
    Shown shown;
    showAndAnswer(QStringLiteral("KORVANIX Input Error"), text, {QStringLiteral("OK")},
                  QStringLiteral("OK"), shown);
    EXPECT_EQ(shown.text, text);
    EXPECT_LE(shown.labelSize.width(), std::max(320, half));
    // The path is longer than the box is wide: it wraps onto further lines instead of being cut.
    const int fullWidth = QFontMetrics(QApplication::font()).horizontalAdvance(text);
    if (fullWidth > shown.labelSize.width()) {
        EXPECT_GE(shown.labelSize.height(), 3 * shown.lineHeight);
    }
}

TEST(QtMessageBox, QuestionReturnsTheButtonPressedAndEscapeTheLast) {
    const QStringList buttons{QStringLiteral("Save"), QStringLiteral("Discard"),
                              QStringLiteral("Cancel")};
    Shown shown;
    EXPECT_EQ(showAndAnswer(QStringLiteral("KORVANIX"), QStringLiteral("Save changes to a.case?"),
                            buttons, QStringLiteral("Discard"), shown),
              1);
    // Checked before the second question, which would append three more names.
    EXPECT_EQ(shown.buttons, buttons);
    EXPECT_EQ(showAndAnswer(QStringLiteral("KORVANIX"), QStringLiteral("Save changes?"), buttons,
                            QString(), shown),
              2);
}

}  // namespace

namespace {

// Answers the next file dialog with `name` typed into it, and reports its filter and folder.
void answerFileDialog(const QString& name, QStringList& filters, QString& folder) {
    // The name is copied because this function returns before the timer fires; filters and folder
    // must stay alive in the caller until the dialog has closed.
    QTimer::singleShot(0, [&filters, &folder, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // Read before selectFile(), which can move the dialog to the folder of the given path.
        folder = dialog->directory().absolutePath();
        dialog->selectFile(name);
        // accept() is protected in QFileDialog, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(QtFileDialogs, SaveAddsTheCaseExtensionAndStartsInTheCaseFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtServices services;
    QStringList filters;
    QString folder;
    const QString current = dir.filePath(QStringLiteral("old.case"));
    answerFileDialog(dir.filePath(QStringLiteral("well7")), filters, folder);
    const QString saved = services.saveFileName(nullptr, QStringLiteral("Korvanix File Selection"),
                                                FileKind::Case, current);
    EXPECT_EQ(saved, dir.filePath(QStringLiteral("well7.case")));
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("KORVANIX case (*.case)"),
                                    QStringLiteral("All files (*)")}));

    // With no case file the next dialog starts where the last one ended.
    QTemporaryDir other;
    const QString gauge = other.filePath(QStringLiteral("gauge.txt"));
    QFile(gauge).open(QIODevice::WriteOnly);
    answerFileDialog(gauge, filters, folder);
    EXPECT_EQ(services.openFileName(nullptr, QStringLiteral("Korvanix File Selection"),
                                    FileKind::Gauge, QString()),
              gauge);
    // The gauge file lies in the other folder, yet the dialog opened in the one used for saving.
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters.constFirst(), QStringLiteral("Gauge data (*.txt *.csv *.dat *.asc)"));
}

}  // namespace
