/*
 * Types text into number boxes and checks both sides of a doubtful value: the mark on the box,
 * made of a border and a tooltip telling how the text was read, and the number that reaches the
 * record. Both tests work on the screens and the record that the fixture supplies.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "case/screens/inp.h"
#include "support/ui_fixture.h"

using namespace uitest;

namespace {

// Both signs must be present, so a border without a tooltip counts as unmarked.
bool marked(QLineEdit* box) {
    return box->styleSheet().contains(QStringLiteral("border")) && !box->toolTip().isEmpty();
}

class DoubtfulTextTest : public ScreenTest {};

TEST_F(DoubtfulTextTest, BoxesOfTheInputPvtAndSkinScreensMarkWhatTheyReadOtherwise) {
    const struct {
        const char* screen;
        const char* box;
        const char* text;
        const char* tip;  // "" when the box stays plain
    } rows[] = {
        {"inp", "hin", "3,5", "Not a number: read as 3"},
        {"inp", "hin", "0", "Must be above 0: read as 0"},
        {"inp", "phin", "120", "Must be above 0 and at most 100: read as 120"},
        {"inp", "ctin", "-15", "Must be above 0: read as -15"},
        {"inp", "ctin", "15", ""},
        {"mox", "phix", "12abc", "Not a number: read as 12"},
        {"mox", "apix", "0", ""},  // no oil: allowed
        {"skin", "skinin", "-3.2", ""},
        {"skin", "rwsin", "-4", "Must be above 0: read as -4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " " + row.box + " " + row.text);
        auto* box = child<QLineEdit>(screens.ensure(QString::fromLatin1(row.screen)), row.box);
        typeText(box->window(), row.box, row.text);
        EXPECT_EQ(marked(box), row.tip[0] != '\0');
        EXPECT_EQ(box->toolTip(), row.tip);
        // Put right, the mark goes.
        box->setText(QStringLiteral("1"));
        EXPECT_FALSE(marked(box));
        // The rows share one set of screens, and hin and ctin come up twice, so the box is emptied
        // before the next row.
        box->clear();
    }
}

TEST_F(DoubtfulTextTest, TheRecordGetsTheLeadingNumberAsBefore) {
    auto* w = screens.open<inp>();
    setChecked(w, "Check1", true);
    setText(w, "phin", "3,5");
    // Reading stops at the comma, so "3,5" gives 3, which is stored as 0.03.
    EXPECT_DOUBLE_EQ(record.phi, 0.03);
    setText(w, "ctin", "-15");
    EXPECT_DOUBLE_EQ(record.ct, -15e-6);
    setText(w, "hin", "12abc");
    EXPECT_DOUBLE_EQ(record.h, 12);
    w->resize(900, 560);
    saveScreenshot(w, "inp_marked_boxes");
}

}  // namespace
