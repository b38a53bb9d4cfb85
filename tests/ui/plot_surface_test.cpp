#include "ui/plot_surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

// 260 x 160 pixels under the storage plot's scale: 2 pixels per unit, y up, (-25, 65) at the
// top-left corner, so user (x, y) lies at pixel (2 (x + 25), 2 (65 - y)).
struct SurfaceFixture : ::testing::Test {
    QWidget host;
    PlotSurface& surface = *new PlotSurface(&host);
    void SetUp() override {
        host.resize(600, 400);
        host.show();
        surface.resize(260, 160);
        surface.setScale(-25, 65, 130, -80);
        surface.clear();
    }
    QColor at(int x, int y) const {
        const qreal r = surface.image().devicePixelRatio();
        return surface.image().pixelColor(qRound(x * r), qRound(y * r));
    }
};

bool dark(const QColor& c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}
bool white(const QColor& c) {
    return c == QColor(Qt::white);
}
bool blue(const QColor& c) {
    return c.blue() > 200 && c.red() < 100 && c.green() < 100;
}

int darkPixelsInRow(const SurfaceFixture& f, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        n += dark(f.at(x, y)) ? 1 : 0;
    }
    return n;
}

bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(SurfaceFixture, LinesAndPointsLandAtTheirUserCoordinates) {
    surface.setDrawWidth(2);
    surface.line(0, 0, 100, 0);  // pixel row 130, columns 50..250
    EXPECT_TRUE(dark(at(150, 129)));
    EXPECT_TRUE(dark(at(150, 130)));
    EXPECT_TRUE(white(at(150, 126)));
    EXPECT_TRUE(white(at(150, 134)));
    EXPECT_TRUE(white(at(40, 130)));  // the line starts at x = 0, not at the left edge

    surface.point(50, 30, colours::kBlue);  // pixel (150, 70), a 2-pixel dot
    EXPECT_TRUE(blue(at(149, 69)));
    EXPECT_TRUE(blue(at(150, 70)));
    EXPECT_TRUE(white(at(153, 70)));
    EXPECT_TRUE(white(at(150, 66)));

    surface.setDrawWidth(1);
    surface.point(10, 10, colours::kRed);  // a single pixel at (70, 110)
    EXPECT_EQ(at(70, 110), QColor(255, 0, 0));
    EXPECT_TRUE(white(at(71, 110)));
    EXPECT_TRUE(white(at(70, 111)));

    surface.line(0, 20, 100, 20, colours::kBlue);  // a given colour leaves the pen colour alone
    EXPECT_TRUE(blue(at(150, 90)));
    EXPECT_EQ(surface.penColour(), colours::kBlack);
}

TEST_F(SurfaceFixture, LineStylesDifferInHowMuchOfTheLineIsInked) {
    struct Case {
        LineStyle style;
        int minimum;  // dark pixels out of the 200 the line spans
        int maximum;
        const char* what;
    };
    const Case cases[] = {
        {LineStyle::Solid, 195, 200, "solid is unbroken"},
        {LineStyle::Dashed, 90, 180, "dashed has short gaps"},
        {LineStyle::Dotted, 30, 110, "dotted is mostly gaps"},
    };
    for (const Case& c : cases) {
        surface.clear();
        surface.setDrawWidth(1);
        surface.setDrawStyle(c.style);
        surface.line(0, 30, 100, 30);  // pixel row 70
        const int n = darkPixelsInRow(*this, 70, 50, 250);
        EXPECT_GE(n, c.minimum) << c.what;
        EXPECT_LE(n, c.maximum) << c.what;
    }
}

TEST_F(SurfaceFixture, TextHangsBelowAndRightOfItsPosition) {
    surface.setTextPosition(0, 60);  // pixel (50, 10)
    surface.text("Wg");
    const int w = static_cast<int>(std::ceil(surface.textWidth("Wg") * 2));
    const int h = static_cast<int>(std::ceil(surface.textHeight() * 2));
    ASSERT_GT(w, 4);
    ASSERT_GT(h, 4);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 30; x < 120; ++x) {
            const bool inBox = x >= 49 && x <= 50 + w && y >= 9 && y <= 10 + h;
            if (dark(at(x, y))) {
                (inBox ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 5);
    EXPECT_EQ(outside, 0);

    // text() continues on the line; printLine() goes to the left edge of the next line.
    EXPECT_NEAR(surface.textX(), surface.textWidth("Wg"), 1e-9);
    EXPECT_DOUBLE_EQ(surface.textY(), 60);
    surface.printLine("k =");
    EXPECT_DOUBLE_EQ(surface.textX(), -25);
    EXPECT_NEAR(surface.textY(), 60 - surface.textHeight(), 1e-9);
}

TEST_F(SurfaceFixture, ResizeKeepsTheUserScaleAndAsksForARedraw) {
    int resizes = 0;
    QObject::connect(&surface, &PlotSurface::resized, [&resizes] { ++resizes; });
    surface.resize(520, 320);
    EXPECT_EQ(resizes, 1);
    const qreal r = surface.image().devicePixelRatio();
    EXPECT_EQ(surface.image().size(), QSize(qRound(520 * r), qRound(320 * r)));
    EXPECT_EQ(surface.toPixel(105, -15), QPointF(520, 320));

    surface.clear();
    surface.setDrawWidth(2);
    surface.line(0, 0, 100, 0);  // now at pixel row 260
    EXPECT_TRUE(dark(at(300, 259)));
    EXPECT_TRUE(dark(at(300, 260)));
    EXPECT_TRUE(white(at(300, 130)));

    // A hidden surface gets its resize event only when shown; drawing meanwhile must already
    // use the new size, and showing it then needs no second redraw.
    host.hide();
    surface.resize(130, 80);
    surface.clear();
    surface.line(0, 0, 100, 0);  // pixel row 65
    EXPECT_EQ(surface.image().size(), QSize(qRound(130 * r), qRound(80 * r)));
    EXPECT_TRUE(dark(at(60, 65)));
    host.show();
    EXPECT_EQ(resizes, 1);
}

TEST_F(SurfaceFixture, MouseEventsReportUserUnits) {
    struct Seen {
        double x = -1e9;
        double y = -1e9;
    } down, moved;
    QObject::connect(&surface, &PlotSurface::mouseDown, [&down](double x, double y) {
        down = {x, y};
    });
    QObject::connect(&surface, &PlotSurface::mouseMoved, [&moved](double x, double y) {
        moved = {x, y};
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 70),
                      surface.mapToGlobal(QPointF(150, 70)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&surface, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 130), surface.mapToGlobal(QPointF(50, 130)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&surface, &move);
    EXPECT_DOUBLE_EQ(down.x, 50);
    EXPECT_DOUBLE_EQ(down.y, 30);
    EXPECT_DOUBLE_EQ(moved.x, 0);
    EXPECT_DOUBLE_EQ(moved.y, 0);
}

TEST_F(SurfaceFixture, KeepStoresTheDrawingAndClearDropsBoth) {
    EXPECT_TRUE(surface.picture().isNull());
    surface.setDrawWidth(2);
    surface.line(0, 0, 100, 60);
    surface.point(20, 20, colours::kBlue);
    surface.keep();
    EXPECT_EQ(surface.picture(), surface.image());
    surface.line(0, 60, 100, 0);  // later drawing is not part of the stored picture
    EXPECT_NE(surface.picture(), surface.image());

    surface.clear();
    EXPECT_TRUE(surface.picture().isNull());
    EXPECT_TRUE(allWhite(surface.image()));
}

TEST_F(SurfaceFixture, UndrawableCoordinatesAreSkippedOrClipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    surface.line(nan, 0, 10, 10);
    surface.line(0, 0, inf, 10);
    surface.point(nan, nan, colours::kRed);
    surface.setTextPosition(nan, 0);
    surface.text("x");
    EXPECT_TRUE(allWhite(surface.image()));

    surface.setScale(0, 0, 0, 10);  // no mapping for a zero width: the scale stays
    EXPECT_EQ(surface.toPixel(105, -15), QPointF(260, 160));

    surface.setDrawWidth(2);
    surface.line(0, 0, 1e300, 0);  // far beyond the edge: drawn up to it
    EXPECT_TRUE(dark(at(100, 130)));
    EXPECT_TRUE(dark(at(258, 130)));
}

}  // namespace

namespace {

// The rubber band is erased by drawing it again in white; on a white surface nothing of it may
// remain, or every mouse move would leave a grey trail.
TEST_F(SurfaceFixture, ABandRedrawnInWhiteLeavesNoTrace) {
    const struct {
        double x1, y1, x2, y2;
        int width;
    } bands[] = {
        {0, 0, 100, 60, 1}, {10, 50, 90, 5, 1}, {0, 0, 100, 60, 2}, {20.3, 7.7, 71.1, 44.4, 2}};
    for (const auto& b : bands) {
        surface.clear();
        surface.setDrawWidth(b.width);
        surface.line(b.x1, b.y1, b.x2, b.y2, colours::kBlack);
        surface.line(b.x1, b.y1, b.x2, b.y2, colours::kWhite);
        EXPECT_TRUE(allWhite(surface.image())) << b.x1 << "," << b.y1 << " width " << b.width;
    }
}

// "Save image as..." writes what the surface shows: a PNG at twice the screen's pixels, or an
// SVG with the lines and texts as drawing operations; a clear() starts the drawing afresh.
TEST_F(SurfaceFixture, SavedImagesHoldTheDrawing) {
    surface.line(0, 0, 100, 60, colours::kBlue);
    surface.setTextPosition(10, 50);
    surface.text("Semilog Plot");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("plot.png");
    ASSERT_TRUE(surface.saveImage(png));
    QImage read(png);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), surface.size() * 2);
    int bluePixels = 0;
    for (int y = 0; y < read.height(); ++y) {
        for (int x = 0; x < read.width(); ++x) {
            bluePixels += blue(read.pixelColor(x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(bluePixels, 200);

    const QString svg = dir.filePath("plot.svg");
    ASSERT_TRUE(surface.saveImage(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Semilog Plot"));
    EXPECT_TRUE(text.contains("#0000ff"));

    surface.clear();
    ASSERT_TRUE(surface.saveImage(svg));
    QFile cleared(svg);
    ASSERT_TRUE(cleared.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cleared.readAll().contains("Semilog Plot"));
}

}  // namespace

// A y title read upwards: its ink is a tall narrow band centred on the text position, on the
// screen and in a file alike.
TEST_F(SurfaceFixture, VerticalTextIsTurnedAboutItsMiddle) {
    surface.setPenColour(colours::kBlack);
    surface.setTextPosition(0, 20);  // pixel (50, 90)
    surface.verticalText("Pressure psia");
    for (const QImage& image : {surface.image(), surface.renderedImage(1)}) {
        const qreal r = image.devicePixelRatio();
        int left = image.width();
        int right = -1;
        int top = image.height();
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (dark(image.pixelColor(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, left);
        const double width = (right - left + 1) / r;
        const double height = (bottom - top + 1) / r;
        EXPECT_GT(height, 4 * width);
        EXPECT_NEAR((left + right + 1) / 2.0 / r, 50, 3);
        EXPECT_NEAR((top + bottom + 1) / 2.0 / r, 90, 3);
    }
}
