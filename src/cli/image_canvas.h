#pragma once

#include <QFont>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "plot/canvas.h"

class QPainter;

// A Canvas without a window: the drawing operations are kept and painted at the end onto a PNG
// image (at twice the surface's pixels, as the program saves a plot) or into an SVG file. Needs a
// QGuiApplication for its fonts, which may run on the offscreen platform.
class ImageCanvas : public Canvas {
  public:
    // The surface's size in pixels, as a plot box on the analysis screen has it.
    ImageCanvas(int width, int height);

    void clear() override;
    void setScale(double left, double top, double width, double height) override;

    void line(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void point(double x, double y, Rgb colour) override;

    void setTextPosition(double x, double y) override;
    double textX() const override { return textX_; }
    double textY() const override { return textY_; }
    void text(std::string_view s) override;
    void printLine(std::string_view s) override;
    double textWidth(std::string_view s) const override;
    double textHeight() const override;

    void setPenColour(Rgb colour) override { pen_ = colour; }
    Rgb penColour() const override { return pen_; }
    void setDrawWidth(int pixels) override;
    int drawWidth() const override { return drawWidth_; }
    void setDrawStyle(LineStyle style) override { style_ = style; }

    void keep() override {}

    // Writes the drawing; the file kind follows the name's extension (.png or .svg). The error
    // names the file.
    bool save(const std::string& path, std::string& error) const;

  private:
    using Operation = std::function<void(QPainter&)>;
    QPointF toPixel(double x, double y) const;
    void drawText(std::string_view s);
    void paintAll(QPainter& painter) const;

    int width_;
    int height_;
    QImage metricsDevice_;  // gives the font metrics the resolution of the painted image
    QFont font_;
    double left_ = 0;
    double top_ = 0;
    double scaleW_ = 1;
    double scaleH_ = 1;
    double textX_ = 0;
    double textY_ = 0;
    Rgb pen_ = colours::kBlack;
    int drawWidth_ = 1;
    LineStyle style_ = LineStyle::Solid;
    std::vector<Operation> operations_;
};
