#pragma once

#include "plot/axes.h"
#include "plot/canvas.h"

// Draws through another canvas and keeps what it draws inside the plot frame (user units, y
// upward): lines are cut at the frame's edges, points outside it are left out, and texts are
// moved inward until they lie wholly inside it, so a marker's note never sits over the axis
// labels or runs off the surface. Everything else passes through unchanged.
class FramedCanvas : public Canvas {
  public:
    explicit FramedCanvas(Canvas& inner, double right = kFrameWidth, double top = kFrameHeight);

    void clear() override { inner_.clear(); }
    void setScale(double left, double top, double width, double height) override {
        inner_.setScale(left, top, width, height);
    }

    void line(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void point(double x, double y, Rgb colour) override;

    void setTextPosition(double x, double y) override { inner_.setTextPosition(x, y); }
    double textX() const override { return inner_.textX(); }
    double textY() const override { return inner_.textY(); }
    void text(std::string_view s) override;
    void printLine(std::string_view s) override;
    void verticalText(std::string_view s) override;
    double textWidth(std::string_view s) const override { return inner_.textWidth(s); }
    double textHeight() const override { return inner_.textHeight(); }

    void setPenColour(Rgb colour) override { inner_.setPenColour(colour); }
    Rgb penColour() const override { return inner_.penColour(); }
    void setDrawWidth(int pixels) override { inner_.setDrawWidth(pixels); }
    int drawWidth() const override { return inner_.drawWidth(); }
    void setDrawStyle(LineStyle style) override { inner_.setDrawStyle(style); }

    void keep() override { inner_.keep(); }

    void describeAxis(Axis axis, const AxisTransform& t) override { inner_.describeAxis(axis, t); }
    void nameAxis(Axis axis, std::string_view name, std::string_view unit) override {
        inner_.nameAxis(axis, name, unit);
    }
    void addLegend(std::string_view name, Rgb colour) override { inner_.addLegend(name, colour); }
    std::optional<FrameWindow> zoomWindow() const override { return inner_.zoomWindow(); }
    void setFrameLayer(bool on) override { inner_.setFrameLayer(on); }
    bool gridShown() const override { return inner_.gridShown(); }

  private:
    // The text position moved so that a text of this size lies inside the frame.
    void placeInside(double width, double height);
    bool inside(double x, double y) const;

    Canvas& inner_;
    double right_;
    double top_;
};

// The segment cut to the box (xMin, yMin)-(xMax, yMax) (Liang-Barsky); false when none of it lies
// inside. Ends inside stay exactly as given.
bool clipToBox(double& x1, double& y1, double& x2, double& y2, double xMin, double yMin,
               double xMax, double yMax);
