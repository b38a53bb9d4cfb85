#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>

#include "case/screens/inp.h"
#include "support/ui_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace uitest;

struct UnsavedChangesTest : ScreenTest {
    inp* input = nullptr;
    void SetUp() override {
        input = screens.open<inp>();
        ASSERT_NE(input, nullptr);
        services.queueFileName(exampleFile("oil_buildup.case"));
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
    trigger(input, "Save");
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
        own.queueFileName(exampleFile("oil_buildup.case"));
        trigger(w, "Open");
        setText(w, "hin", "55");
        QTemporaryDir dir;
        const QString target = dir.filePath("saved.case");
        own.queueAnswer(QString::fromLatin1(row.answer));
        own.queueFileName(target);
        trigger(w, "Exit");
        ASSERT_EQ(own.questions().size(), 1);
        EXPECT_EQ(own.questions()[0].text, "Save changes to oil_buildup.case?");
        EXPECT_EQ(own.questions()[0].buttons, (QStringList{"Save", "Discard", "Cancel"}));
        EXPECT_EQ(own.ended(), row.ends);
        EXPECT_EQ(fs::exists(target.toStdString()), row.saved);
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
