// The program's command line: --version and --help answer and end, a case file named on it is
// opened once the input screen is up, and anything else is refused with the usage.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <sstream>

#include "case/screens/inp.h"
#include "support/ui_fixture.h"
#include "ui/start_line.h"

using namespace uitest;

namespace {

QString caseFixture(const char* name) {
    return QString::fromStdString(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "case" / "fixtures" / name)
            .string());
}

TEST(StartLine, VersionAndHelpAnswerWhereverTheyStand) {
    const struct {
        QStringList args;
        const char* starts;
    } rows[] = {
        {{"korvanix", "--version"}, "korvanix "},
        {{"korvanix", "-platform", "offscreen", "--version"}, "korvanix "},
        {{"korvanix", "x.case", "--help"}, "usage: korvanix [CASE-FILE]"},
        {{"korvanix", "-h"}, "usage: korvanix [CASE-FILE]"},
    };
    for (const auto& row : rows) {
        std::ostringstream out;
        EXPECT_EQ(answerInfoOption(row.args, out), 0) << row.args.join(' ').toStdString();
        EXPECT_EQ(out.str().rfind(row.starts, 0), 0u) << out.str();
        EXPECT_EQ(out.str().back(), '\n');
    }
    // The version is the build's, digits and dots.
    std::ostringstream out;
    answerInfoOption({"korvanix", "--version"}, out);
    EXPECT_TRUE(QString::fromStdString(out.str()).contains(
        QRegularExpression("^korvanix \\d+(\\.\\d+)+\n$")))
        << out.str();

    // Not asked, or a file that only looks like an option after "--": the program starts.
    for (const QStringList& args : {QStringList{"korvanix"}, QStringList{"korvanix", "a.case"},
                                    QStringList{"korvanix", "--", "--version"}}) {
        std::ostringstream none;
        EXPECT_EQ(answerInfoOption(args, none), std::nullopt) << args.join(' ').toStdString();
        EXPECT_EQ(none.str(), "");
    }
}

TEST(StartLine, ACaseFileIsTakenAbsoluteAndAnythingElseIsRefused) {
    std::ostringstream err;
    StartLine line = readStartLine({"korvanix", "well.case"}, err);
    EXPECT_EQ(line.exitStatus, std::nullopt);
    EXPECT_EQ(line.caseFile, QDir::current().absoluteFilePath("well.case"));
    EXPECT_TRUE(QFileInfo(line.caseFile).isAbsolute());

    line = readStartLine({"korvanix", "--", "-odd.case"}, err);
    EXPECT_EQ(line.caseFile, QDir::current().absoluteFilePath("-odd.case"));
    // No file, or the empty argument a desktop may pass for none.
    for (const QStringList& args : {QStringList{"korvanix"}, QStringList{"korvanix", ""}}) {
        line = readStartLine(args, err);
        EXPECT_EQ(line.exitStatus, std::nullopt);
        EXPECT_TRUE(line.caseFile.isEmpty());
    }
    EXPECT_EQ(err.str(), "");

    const struct {
        QStringList args;
        const char* says;
    } refused[] = {
        {{"korvanix", "--colour"}, "korvanix: unknown option --colour\n"},
        {{"korvanix", "a.case", "b.case"}, "korvanix: give at most one case file\n"},
    };
    for (const auto& row : refused) {
        std::ostringstream said;
        line = readStartLine(row.args, said);
        EXPECT_EQ(line.exitStatus, 2);
        EXPECT_TRUE(line.caseFile.isEmpty());
        EXPECT_EQ(said.str().rfind(row.says, 0), 0u) << said.str();
        EXPECT_NE(said.str().find("usage: korvanix [CASE-FILE]"), std::string::npos);
    }
}

class StartCase : public ScreenTest {};

// Starts the screens with the file and lets the splash's timer fire.
inp* startWith(Screens& screens, const QString& caseFile) {
    screens.start(caseFile);
    auto* timer = child<QTimer>(screens.find("Form1"), "Timer1");
    EXPECT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    return screens.find<inp>();
}

TEST_F(StartCase, TheCaseNamedAtStartIsOpenedWithTheInputScreen) {
    const QString file = caseFixture("oil_buildup.case");
    inp* input = startWith(screens, file);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(services.messages().isEmpty());
    EXPECT_EQ(record.fileName, file.toStdString());
    EXPECT_EQ(child<QLineEdit>(input, "titl")->text(), "Oil buildup");
    EXPECT_TRUE(shown(input, "List1"));
    EXPECT_FALSE(input->caseModified());
    EXPECT_TRUE(screens.takeStartCase().isEmpty());  // opened once, not again
}

TEST_F(StartCase, ACaseAtStartThatCannotBeReadIsSaidAndTheProgramStartsEmpty) {
    for (const char* name : {"no_such.case", "bad_number.case"}) {
        CaseRecord fresh;
        ScriptedServices said;
        Screens started(fresh, said);
        const QString file = QString::fromLatin1(name) == "no_such.case"
                                 ? QDir::temp().filePath(name)
                                 : caseFixture(name);
        inp* input = startWith(started, file);
        ASSERT_NE(input, nullptr);
        ASSERT_EQ(said.messages().size(), 1) << name;
        EXPECT_EQ(said.messages()[0].title, "KORVANIX Input Error");
        EXPECT_TRUE(said.messages()[0].text.contains(QFileInfo(file).fileName()))
            << said.messages()[0].text.toStdString();
        EXPECT_EQ(fresh.fileName, "") << name;
        EXPECT_EQ(child<QLineEdit>(input, "titl")->text(), "");
        EXPECT_FALSE(shown(input, "List1")) << name;
        EXPECT_TRUE(input->isVisible());
    }
}

}  // namespace
