#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "case/screens/inp.h"
#include "support/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace uitest;

// A copy of an example, since Save writes to the case's own file.
QString copyOfExample(const QTemporaryDir& dir, const char* name) {
    const QString copy = dir.filePath(QString::fromLatin1(name));
    fs::copy_file(exampleFile(name).toStdString(), copy.toStdString());
    return copy;
}

std::string fileText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct UnsavedChangesTest : ScreenTest {
    inp* input = nullptr;
    QTemporaryDir caseDir;
    void SetUp() override {
        input = screens.open<inp>();
        ASSERT_NE(input, nullptr);
        services.queueFileName(copyOfExample(caseDir, "oil_buildup.case"));
        trigger(input, "Open");
        ASSERT_TRUE(services.messages().isEmpty());
    }
    void edit() { setText(input, "hin", "55"); }
};

TEST_F(UnsavedChangesTest, TitleNamesTheCaseAndMarksChanges) {
    input->refreshWindowTitle();
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - oil_buildup.case");
    EXPECT_FALSE(input->caseModified());
    edit();
    input->refreshWindowTitle();
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - oil_buildup.case *");
    QTemporaryDir dir;
    services.queueFileName(dir.filePath("copy.case"));
    trigger(input, "mnuSaveAs");
    input->refreshWindowTitle();
    EXPECT_EQ(input->windowTitle(), "KORVANIX -- Input Data - copy.case");
    // The title box counts although it reaches the record only on Save.
    setText(input, "titl", "Another title");
    EXPECT_TRUE(input->caseModified());
}

TEST_F(UnsavedChangesTest, ExitAsksAndEachAnswerDoesWhatItSays) {
    struct Row {
        const char* answer;
        bool ends;
        bool saved;
    };
    for (const Row row :
         {Row{"Cancel", false, false}, Row{"Discard", true, false}, Row{"Save", true, true}}) {
        SCOPED_TRACE(row.answer);
        ScriptedServices own;
        CaseRecord rec;
        Screens reg(rec, own);
        auto* w = reg.open<inp>();
        QTemporaryDir dir;
        const QString target = copyOfExample(dir, "oil_buildup.case");
        own.queueFileName(target);
        trigger(w, "Open");
        setText(w, "hin", "55");
        // Save writes to the case's own file, without a dialog.
        own.queueAnswer(QString::fromLatin1(row.answer));
        trigger(w, "Exit");
        ASSERT_EQ(own.questions().size(), 1);
        EXPECT_EQ(own.questions()[0].text, "Save changes to oil_buildup.case?");
        EXPECT_EQ(own.questions()[0].buttons, (QStringList{"Save", "Discard", "Cancel"}));
        EXPECT_EQ(own.ended(), row.ends);
        EXPECT_EQ(fileText(target) != fileText(exampleFile("oil_buildup.case")), row.saved);
    }
}

TEST_F(UnsavedChangesTest, CloseBoxAsksAndCancelKeepsTheWindow) {
    edit();
    QCloseEvent cancelled;
    services.queueAnswer("Cancel");
    QCoreApplication::sendEvent(input, &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());
    EXPECT_FALSE(services.ended());

    QCloseEvent discarded;
    services.queueAnswer("Discard");
    QCoreApplication::sendEvent(input, &discarded);
    EXPECT_TRUE(discarded.isAccepted());
    EXPECT_TRUE(services.ended());
    EXPECT_EQ(services.questions().size(), 2);
}

TEST_F(UnsavedChangesTest, NothingChangedExitsWithoutAQuestion) {
    trigger(input, "Exit");
    EXPECT_TRUE(services.questions().isEmpty());
    EXPECT_TRUE(services.ended());
}

}  // namespace

namespace {

// Open replaces the case as Exit ends it: Cancel keeps the edits and opens nothing.
TEST_F(UnsavedChangesTest, OpenAsksBeforeReplacingUnsavedChanges) {
    edit();
    services.queueAnswer("Cancel");
    services.queueFileName(exampleFile("three_rate_drawdown.case"));
    trigger(input, "Open");
    ASSERT_EQ(services.questions().size(), 1);
    EXPECT_EQ(record.h, 55);
    EXPECT_EQ(record.nRate, 1);

    services.queueAnswer("Discard");
    trigger(input, "Open");
    EXPECT_EQ(services.questions().size(), 2);
    EXPECT_EQ(record.nRate, 3);
}

}  // namespace
