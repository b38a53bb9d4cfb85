#include "ui/print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/plot_surface.h"
#include "ui/scripted_services.h"

namespace {

const QColor kToolbarColour(200, 20, 200);
const QColor kHeadingColour(20, 180, 40);
const QColor kMenuColour(230, 120, 10);

int pixelsOf(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// A screen as the program builds them: a toolbar, a hidden heading label and a plot.
struct PrintFixture : ::testing::Test {
    QMainWindow window;
    QToolBar* toolbar = new QToolBar;
    QLabel* heading = new QLabel(QStringLiteral("Well Test: Input Data"));
    PlotSurface* plot = new PlotSurface;
    ScriptedServices services;

    void SetUp() override {
        toolbar->setObjectName(QStringLiteral("Toolbar1"));
        toolbar->addAction(QStringLiteral("Print"));
        toolbar->setStyleSheet(QStringLiteral("background-color: rgb(200, 20, 200);"));
        window.addToolBar(toolbar);
        window.menuBar()->addAction(QStringLiteral("&Print"));
        window.menuBar()->setStyleSheet(QStringLiteral("background-color: rgb(230, 120, 10);"));

        heading->setObjectName(QStringLiteral("Label4"));
        heading->setStyleSheet(QStringLiteral("background-color: rgb(20, 180, 40);"));
        heading->setMinimumHeight(24);
        heading->hide();

        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(heading);
        layout->addWidget(plot, 1);
        window.setCentralWidget(central);
        window.resize(400, 300);
        window.show();
        QApplication::processEvents();

        plot->setScale(-20, 70, 130, -80);
        plot->clear();
        plot->setDrawWidth(2);
        plot->line(0, 0, 100, 60, colours::kBlue);
    }
};

TEST_F(PrintFixture, PageShowsTheHeadingAndPlotButNotTheToolbar) {
    ASSERT_GT(pixelsOf(window.grab().toImage(), kToolbarColour), 0);
    ASSERT_GT(pixelsOf(window.grab().toImage(), kMenuColour), 0);

    // The printer (or the PDF file dialog) sees the screen as it was before printing.
    struct Watching : ScriptedServices {
        QToolBar* toolbar = nullptr;
        bool toolbarShownWhilePrinting = false;
        bool printPage(QWidget* parent, const QImage& page) override {
            toolbarShownWhilePrinting = !toolbar->isHidden();
            return ScriptedServices::printPage(parent, page);
        }
    } watching;
    watching.toolbar = toolbar;
    printScreen(&window, toolbar, heading, watching);
    EXPECT_TRUE(watching.toolbarShownWhilePrinting);

    printScreen(&window, toolbar, heading, services);

    ASSERT_EQ(services.printedPages().size(), 1);
    const QImage page = services.printedPages().front();
    EXPECT_EQ(pixelsOf(page, kToolbarColour), 0);
    EXPECT_EQ(pixelsOf(page, kMenuColour), 0);
    EXPECT_GT(pixelsOf(page, kHeadingColour), 24 * 100);
    EXPECT_GT(pixelsOf(page, QColor(0, 0, 255)), 50);
    EXPECT_FALSE(plot->picture().isNull());

    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_FALSE(window.menuBar()->isHidden());
    EXPECT_TRUE(heading->isHidden());
}

TEST_F(PrintFixture, PageMatchesTheSettledWindowWithoutToolbar) {
    // What the window looks like once the event loop has laid it out without the toolbar and
    // with the heading: the printed page must be exactly that, not a half-updated layout.
    toolbar->hide();
    window.menuBar()->hide();
    heading->show();
    QApplication::processEvents();
    const QImage settled = renderForPage(&window, pageRatio(&window));
    window.menuBar()->show();
    toolbar->show();
    heading->hide();
    QApplication::processEvents();

    printScreen(&window, toolbar, heading, services);
    ASSERT_EQ(services.printedPages().size(), 1);
    EXPECT_EQ(services.printedPages().front(), settled);
}

// A page is drawn anew at print resolution, not the screen image enlarged: a diagonal line
// enlarged four times is made of uniform 4 x 4 blocks; drawn anew, its edges are finer.
TEST_F(PrintFixture, PagesArePaintedAtPrintResolution) {
    const QImage page = renderForPage(plot, 4);
    ASSERT_EQ(page.width(), plot->width() * 4);
    int mixed = 0;
    for (int y = 0; y + 4 <= page.height(); y += 4) {
        for (int x = 0; x + 4 <= page.width(); x += 4) {
            const QRgb first = page.pixel(x, y);
            bool uniform = true;
            for (int dy = 0; dy < 4 && uniform; ++dy) {
                for (int dx = 0; dx < 4 && uniform; ++dx) {
                    uniform = page.pixel(x + dx, y + dy) == first;
                }
            }
            mixed += uniform ? 0 : 1;
        }
    }
    EXPECT_GT(mixed, 50);
}

}  // namespace
