// Windows open inside the available area of the screen the user works on, at their own size
// where it fits, and never squash their content below its minimum: what does not fit scrolls.

#include "ui/window_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "kernels/plot_data.h"
#include "semilog/screens/zn1.h"
#include "support/semilog_cases.h"
#include "support/test_screens.h"
#include "support/ui_fixture.h"
#include "ui/plot_surface.h"

using namespace uitest;

namespace {

TEST(WindowFit, GeometryWithinTheAvailableArea) {
    const QMargins frame(4, 30, 4, 4);
    struct Row {
        const char* what;
        QSize wanted, minimum;
        QRect available;
        QRect expected;  // client area
    };
    const Row rows[] = {
        {"fits: its own size, centred",
         {1000, 600},
         {800, 500},
         {0, 0, 1920, 1050},
         {460, 238, 1000, 600}},
        {"too wide and too high: the room less the frame",
         {1400, 900},
         {1224, 550},
         {0, 0, 1366, 740},
         {4, 30, 1358, 706}},
        {"smaller than its minimum: the minimum",
         {300, 200},
         {500, 400},
         {0, 0, 1366, 740},
         {433, 183, 500, 400}},
        {"minimum beyond the room: the room",
         {1400, 900},
         {1224, 620},
         {0, 0, 1024, 570},
         {4, 30, 1016, 536}},
        {"a second screen with a panel on top",
         {1240, 720},
         {968, 464},
         {1366, 28, 1024, 572},
         {1370, 58, 1016, 538}},
        {"a screen left of the primary",
         {900, 540},
         {900, 500},
         {-1920, 0, 1920, 1080},
         {-1410, 283, 900, 540}},
    };
    for (const Row& row : rows) {
        const QRect got = fitWindowGeometry(row.wanted, row.minimum, row.available, frame);
        EXPECT_EQ(got, row.expected) << row.what;
        EXPECT_TRUE(row.available.contains(got.marginsAdded(frame))) << row.what;
    }
}

class WindowFitScreens : public ScreenTest {};

// Every screen opened from a window on the laptop, the netbook and the large screen.
TEST_F(WindowFitScreens, EveryWindowOpensOnTheScreenOfTheActiveWindow) {
    struct Desk {
        const char* name;
        QStringList scrolling;  // the windows whose content is too large for it
    };
    // The analysis screens fit even the netbook; the tables of test data and of an import do not.
    const Desk desks[] = {{"laptop", {}}, {"netbook", {"datct", "inpsho"}}, {"large", {}}};
    for (const Desk& desk : desks) {
        QScreen* screen = testscreens::screenNamed(desk.name);
        if (screen == nullptr) {
            GTEST_SKIP() << "the test screens are offscreen only";
        }
        const QRect available = screen->availableGeometry();
        CaseRecord deskRecord = semilogcase::oilBuildup();
        ScriptedServices deskServices;
        auto registry = std::make_unique<Screens>(deskRecord, deskServices);
        QWidget opener;
        opener.setGeometry(available.left() + 20, available.top() + 40, 200, 100);
        opener.show();
        opener.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &opener; }, 2000))
            << desk.name;
        for (const QString& name : Screens::exitOrder()) {
            QWidget* w = registry->open(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            QApplication::processEvents();
            const std::string where = std::string(desk.name) + ": " + name.toStdString();
            EXPECT_TRUE(available.contains(w->frameGeometry()))
                << where << " at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                << w->frameGeometry().width() << "x" << w->frameGeometry().height();
            const QScrollArea* scroll = fitScrollArea(w);
            EXPECT_EQ(scroll != nullptr, desk.scrolling.contains(name)) << where << " scrolls";
            // Content is never squashed below its minimum: the window holds it or scrolls it.
            const QWidget* content = scroll != nullptr ? scroll->widget() : w;
            EXPECT_GE(content->width(), content->minimumSizeHint().width()) << where;
            EXPECT_GE(content->height(), content->minimumSizeHint().height()) << where;
            w->hide();
            opener.activateWindow();
            waitUntil([&] { return QApplication::activeWindow() == &opener; }, 2000);
        }
        if (std::string(desk.name) == "large") {
            // Room enough: the window's own size, not the screen's.
            EXPECT_EQ(registry->find("zn1")->size(), QSize(1400, 900));
        }
        registry.reset();
    }
}

// A log cycle is as long across as up on the storage plot and on the type-curve plot, whatever
// the screen made of the window.
TEST_F(WindowFitScreens, LogLogPlotsStaySquarePerCycle) {
    for (const char* desk : {"laptop", "netbook"}) {
        QScreen* screen = testscreens::screenNamed(desk);
        if (screen == nullptr) {
            GTEST_SKIP() << "the test screens are offscreen only";
        }
        CaseRecord deskRecord = semilogcase::oilBuildup();
        deskRecord.rw = 0.3;
        ScriptedServices deskServices;
        Screens registry(deskRecord, deskServices);
        QWidget opener;
        opener.setGeometry(screen->availableGeometry().adjusted(20, 40, -20, -40));
        opener.show();
        opener.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &opener; }, 2000));
        for (auto [screenName, plotName] : {std::pair{"zn1", "Stor"}, std::pair{"zn2", "tcrv"}}) {
            QWidget* w = registry.open(QString::fromLatin1(screenName));
            QApplication::processEvents();
            const auto* plot = child<PlotSurface>(w, QString::fromLatin1(plotName));
            // 130 units across, 80 up, the same number of units per cycle on both axes.
            EXPECT_NEAR(plot->width() * 80.0 / (plot->height() * 130.0), 1, 0.01)
                << desk << ": " << plotName << " " << plot->width() << "x" << plot->height();
            w->hide();
        }
    }
}

// The test data window scrolls on a netbook, and the user may make it smaller still; its
// printout shows all of its content, not the part in view.
TEST_F(WindowFitScreens, AScrolledWindowPrintsItsWholeContent) {
    QScreen* screen = testscreens::screenNamed("netbook");
    if (screen == nullptr) {
        GTEST_SKIP() << "the test screens are offscreen only";
    }
    record = semilogcase::oilBuildup();
    QWidget opener;
    opener.setGeometry(screen->availableGeometry().adjusted(20, 40, -20, -40));
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &opener; }, 2000));
    QWidget* w = screens.open("inpsho");
    QApplication::processEvents();
    const QScrollArea* scroll = fitScrollArea(w);
    ASSERT_NE(scroll, nullptr);
    w->resize(700, 400);
    QApplication::processEvents();
    const QSize content = scroll->widget()->minimumSizeHint();
    ASSERT_GT(content.width(), scroll->viewport()->width()) << "the content scrolls";
    trigger(w, "a1");
    // The screen's page first; the test table in full may follow.
    ASSERT_GE(services.printedPages().size(), 1);
    const QSize page = services.printedPages().front().deviceIndependentSize().toSize();
    EXPECT_GE(page.width(), content.width());
    EXPECT_GE(page.height(), content.height());
    w->hide();
}

// The semilog window on a laptop screen, to look at.
TEST_F(WindowFitScreens, ScreenshotSemilogOnALaptop) {
    QScreen* screen = testscreens::screenNamed("laptop");
    if (screen == nullptr) {
        GTEST_SKIP() << "the test screens are offscreen only";
    }
    record = semilogcase::oilBuildup();
    preparePlotData(record);
    QWidget opener;
    opener.setGeometry(screen->availableGeometry().adjusted(20, 40, -20, -40));
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &opener; }, 2000));
    QWidget* w = screens.open("zn1");
    QApplication::processEvents();
    saveScreenshot(w, "zn1_laptop_1366x768");
    w->hide();
}

}  // namespace
