#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "case/case_file.h"
#include "case/screens/inp.h"
#include "support/ui_fixture.h"
#include "ui/recent_files.h"

namespace {

using namespace uitest;

// Each test starts from no recent files (the test program keeps its settings in a folder of
// its own).
void forgetRecentFiles() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
              QCoreApplication::applicationName())
        .clear();
}

struct FileMenuTest : ScreenTest {
    inp* input = nullptr;
    QTemporaryDir dir;
    void SetUp() override {
        forgetRecentFiles();
        input = screens.open<inp>();
        ASSERT_NE(input, nullptr);
    }
    void open(const QString& path) { fileCommand(input, "mnuOpen", path); }
    void save(const QString& path) { fileCommand(input, "mnuSaveAs", path); }
    // The recent entries of the File menu, top first, by the file each opens.
    QStringList recentMenu() {
        QStringList files;
        for (int i = 1; i <= recent_files::kMaxFiles; ++i) {
            auto* a = input->findChild<QAction*>(QStringLiteral("mnuRecent%1").arg(i));
            if (a != nullptr && a->isVisible()) {
                files << a->toolTip();
            }
        }
        return files;
    }
};

TEST_F(FileMenuTest, NewAsksFirstWhenModifiedAndCancelKeepsTheCase) {
    open(exampleFile("oil_buildup.case"));
    setText(input, "hin", "55");
    const int points = record.nTest;
    services.queueAnswer("Cancel");
    trigger(input, "mnuNew");
    ASSERT_EQ(services.questions().size(), 1);
    EXPECT_EQ(services.questions()[0].text, "Save changes to oil_buildup.case?");
    EXPECT_EQ(record.nTest, points);
    EXPECT_EQ(child<QLineEdit>(input, "hin")->text(), "55");
}

TEST_F(FileMenuTest, NewGivesTheEmptyCaseOfAFreshStart) {
    open(exampleFile("oil_buildup.case"));
    record.perm = 12;  // results of the old case
    record.reCart = 900;
    setText(input, "hin", "55");
    const auto generation = record.dataGeneration;
    services.queueAnswer("Discard");
    trigger(input, "mnuNew");

    // The record is what a program just started holds, before anything is typed.
    ScriptedServices otherServices;
    CaseRecord fresh;
    Screens otherRun(fresh, otherServices);
    ASSERT_NE(otherRun.open<inp>(), nullptr);
    EXPECT_EQ(caseFileText(record), caseFileText(fresh));
    EXPECT_EQ(record.nTest, 0);
    EXPECT_EQ(record.pTest[1], 0);
    EXPECT_EQ(record.qOil[1], 0);
    EXPECT_EQ(record.fileName, "");
    EXPECT_EQ(record.perm, 0);
    EXPECT_EQ(record.reCart, 0);
    EXPECT_GT(record.dataGeneration, generation);  // screens showing the old data redraw

    for (const char* box : {"titl", "hin", "rwin", "phin", "psin", "boin", "muin"}) {
        EXPECT_TRUE(child<QLineEdit>(input, box)->text().isEmpty()) << box;
    }
    EXPECT_EQ(child<QComboBox>(input, "test")->currentText(), "Test Type");
    EXPECT_EQ(child<QComboBox>(input, "ttime")->currentText(), "Test Time Units");
    EXPECT_FALSE(child<QCheckBox>(input, "Check1")->isChecked());
    for (const char* hidden : {"boin", "muin", "ctin", "List1", "Command1", "Command3"}) {
        EXPECT_FALSE(shown(input, hidden)) << hidden;
    }
    EXPECT_FALSE(input->caseModified());
    input->refreshWindowTitle();
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data");

    // An unchanged case goes without a question.
    trigger(input, "mnuNew");
    EXPECT_EQ(services.questions().size(), 1);
}

TEST_F(FileMenuTest, RecentFilesKeepTheFiveLastOpenedOrSavedNewestFirst) {
    open(exampleFile("oil_buildup.case"));
    QStringList saved;
    for (int i = 1; i <= 6; ++i) {
        saved.prepend(dir.filePath(QStringLiteral("case%1.case").arg(i)));
        save(saved.front());
    }
    EXPECT_EQ(recent_files::list(), saved.mid(0, 5));
    EXPECT_EQ(recentMenu(), saved.mid(0, 5));
    EXPECT_EQ(input->findChild<QAction*>("mnuRecent1")->text(), "&1 " + saved[0]);

    // Opening one again moves it up instead of listing it twice; a cancelled or refused Open
    // changes nothing.
    open(saved[3]);
    open(QString());
    open(exampleFile("missing.case"));
    const QStringList expected{saved[3], saved[0], saved[1], saved[2], saved[4]};
    EXPECT_EQ(recent_files::list(), expected);

    // The entry opens its case.
    setText(input, "titl", "not saved");
    services.queueAnswer("Discard");
    trigger(input, "mnuNew");
    trigger(input, "mnuRecent2");
    EXPECT_EQ(record.fileName, saved[0].toStdString());
    EXPECT_GT(record.nTest, 0);
}

TEST_F(FileMenuTest, ARecentFileThatIsGoneIsSaidAndDropped) {
    open(exampleFile("oil_buildup.case"));
    const QString kept = dir.filePath("kept.case");
    const QString gone = dir.filePath("gone.case");
    save(kept);
    save(gone);
    ASSERT_TRUE(QFile::remove(gone));
    const int points = record.nTest;
    services.clearMessages();
    trigger(input, "mnuRecent1");
    ASSERT_EQ(services.messages().size(), 1);
    EXPECT_TRUE(services.messages()[0].text.contains("no longer exists"));
    EXPECT_TRUE(services.messages()[0].text.endsWith(gone));
    EXPECT_EQ(recent_files::list(), (QStringList{kept, exampleFile("oil_buildup.case")}));
    EXPECT_EQ(recentMenu(), recent_files::list());
    EXPECT_EQ(record.nTest, points);
    EXPECT_EQ(record.fileName, gone.toStdString());  // the case open stays as it was
}

}  // namespace
