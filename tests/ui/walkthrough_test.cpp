#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "case/case_record.h"
#include "case/screens/inp.h"
#include "review/screens/inpsho.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

class WalkthroughTest : public ScreenTest {
  protected:
    QWidget* input() { return screens.open(QStringLiteral("inp")); }
    void openCase(const char* name) {
        if (screens.open<inp>()->caseModified()) {
            services.queueAnswer(QStringLiteral("Discard"));  // the edits of the last step go
        }
        services.queueFileName(exampleFile(name));
        trigger(input(), "mnuOpen");
        ASSERT_TRUE(services.messages().isEmpty())
            << services.messages().front().text.toStdString();
    }
};

}  // namespace

// Leaving the entry dialog by Escape or by the window's close box after rows were accepted must
// not leave the case with the new first rows and the old counts mixed together.
TEST_F(WalkthroughTest, LeavingTheEntryDialogKeepsCountsAndRowsTogether) {
    struct Way {
        const char* name;
        bool escape;  // else the close box
    };
    for (const Way& way : {Way{"Escape", true}, Way{"close box", false}}) {
        SCOPED_TRACE(way.name);
        openCase("oil_buildup.case");
        const int oldCount = record.nTest;
        ASSERT_GT(oldCount, 1);
        services.queueAnswer(QStringLiteral("Continue"));  // the rows of the case go
        click(input(), "Command3");                        // "Input Test Data"
        QWidget* d = screens.find(QStringLiteral("Datin"));
        ASSERT_NE(d, nullptr);
        setText(d, "conv", "0.5");
        setText(d, "conv2", "3000");
        click(d, "Command1");
        if (way.escape) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d, &press);
        } else {
            d->close();
        }
        if (d->isHidden()) {
            // Gone means finished: the accepted row is the whole set, as after Done.
            EXPECT_EQ(record.nTest, 1);
            EXPECT_EQ(record.pTest[1], 3000);
        }
        d->hide();
    }
}

// A drainage-radius result (or its failure text) belongs to the case it was picked on; after
// another case is opened the test data screen must not show it.
TEST_F(WalkthroughTest, DrainageRadiusTextDoesNotOutliveItsCase) {
    openCase("gas_drawdown_pseudopressure.case");
    clickListEntry(input(), "List1", "Show/Edit Test Data");
    auto* review = qobject_cast<inpsho*>(screens.find(QStringLiteral("inpsho")));
    ASSERT_NE(review, nullptr);
    selectEntry(review, "carto", "PSS Straight Line");
    auto* cart = child<PlotSurface>(review, "cart");
    emit cart->mouseDown(60, 10);
    emit cart->mouseDown(95, 2);
    ASSERT_TRUE(shown(review, "Picture1"));
    ASSERT_FALSE(review->resultLine().empty());

    trigger(review, "Return");
    openCase("oil_buildup.case");
    clickListEntry(input(), "List1", "Show/Edit Test Data");
    EXPECT_TRUE(!shown(review, "Picture1") || review->resultLine().empty()) << review->resultLine();
}
