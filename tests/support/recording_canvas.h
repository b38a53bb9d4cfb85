#pragma once

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "plot/canvas.h"

// A Canvas that draws nothing and remembers every operation in order, so tests can assert the
// ticks, labels, points and overlays a plot produced. Text has a fixed size: kTextHeight user
// units high and kCharWidth per character.
class RecordingCanvas : public Canvas {
  public:
    static constexpr double kTextHeight = 3;
    static constexpr double kCharWidth = 1.5;

    struct Clear {};
    struct Keep {};
    struct Scale {
        double left, top, width, height;
    };
    struct Line {
        double x1, y1, x2, y2;
        Rgb colour;
        int width;
        LineStyle style;
    };
    struct Point {
        double x, y;
        Rgb colour;
        int width;
    };
    struct Text {
        double x, y;
        std::string text;
        Rgb colour;
        bool printedLine;  // written by printLine
    };
    // Written a quarter turn anticlockwise, its middle at (x, y).
    struct VerticalText {
        double x, y;
        std::string text;
        Rgb colour;
    };
    using Operation = std::variant<Clear, Keep, Scale, Line, Point, Text, VerticalText>;

    // Axis tick labels sit at their ticks: x labels centred under the tick (a leading blank not
    // counted) just below the axis, y labels centred on the tick and ending just left of the
    // axis. These tell them apart from other texts and give the tick a label belongs to.
    static constexpr double kXTickLabelY = -1 - kTextHeight / 4;
    static constexpr double kYTickLabelEnd = -1 - kCharWidth / 2;
    static bool isXTickLabel(const Text& t) { return t.y == kXTickLabelY; }
    static bool isYTickLabel(const Text& t) {
        return t.x + kCharWidth * static_cast<double>(t.text.size()) == kYTickLabelEnd;
    }
    static double xTickOf(const Text& t) {
        const std::size_t lead = t.text.find_first_not_of(' ');
        const double blanks = lead == std::string::npos ? 0 : static_cast<double>(lead);
        const double shown = static_cast<double>(t.text.size()) - blanks;
        return t.x + kCharWidth * (blanks + shown / 2);
    }
    static double yTickOf(const Text& t) { return t.y - kTextHeight / 2; }

    const std::vector<Operation>& operations() const { return ops_; }
    std::vector<Line> lines() const { return only<Line>(); }
    std::vector<Point> points() const { return only<Point>(); }
    std::vector<Text> texts() const { return only<Text>(); }
    std::vector<VerticalText> verticalTexts() const { return only<VerticalText>(); }
    int clears() const { return static_cast<int>(only<Clear>().size()); }
    int keeps() const { return static_cast<int>(only<Keep>().size()); }
    // Forgets what was recorded so far; the drawing state (pen, width, scale) stays.
    void forget() { ops_.clear(); }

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
    void verticalText(std::string_view s) override;
    double textWidth(std::string_view s) const override;
    double textHeight() const override { return kTextHeight; }
    void setPenColour(Rgb colour) override { pen_ = colour; }
    Rgb penColour() const override { return pen_; }
    void setDrawWidth(int pixels) override { width_ = pixels; }
    int drawWidth() const override { return width_; }
    void setDrawStyle(LineStyle style) override { style_ = style; }
    void keep() override;
    void nameAxis(Axis axis, std::string_view name, std::string_view unit) override {
        axisNames_[axis == Axis::X ? 0 : 1] = {std::string(name), std::string(unit)};
    }
    // The name and unit the plot gave the axis last, as the pointer reading shows them.
    std::pair<std::string, std::string> axisName(Axis axis) const {
        return axisNames_[axis == Axis::X ? 0 : 1];
    }

  private:
    template <typename T>
    std::vector<T> only() const {
        std::vector<T> out;
        for (const Operation& op : ops_) {
            if (const T* p = std::get_if<T>(&op)) {
                out.push_back(*p);
            }
        }
        return out;
    }

    std::vector<Operation> ops_;
    Scale scale_{0, 0, 1, 1};
    Rgb pen_ = colours::kBlack;
    int width_ = 1;
    LineStyle style_ = LineStyle::Solid;
    double textX_ = 0;
    double textY_ = 0;
    std::array<std::pair<std::string, std::string>, 2> axisNames_;
};
