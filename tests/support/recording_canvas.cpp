#include "support/recording_canvas.h"

void RecordingCanvas::clear() {
    ops_.push_back(Clear{});
    textX_ = scale_.left;
    textY_ = scale_.top;
}

void RecordingCanvas::setScale(double left, double top, double width, double height) {
    scale_ = Scale{left, top, width, height};
    ops_.push_back(scale_);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2) {
    line(x1, y1, x2, y2, pen_);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
    ops_.push_back(Line{x1, y1, x2, y2, colour, width_, style_});
}

void RecordingCanvas::point(double x, double y, Rgb colour) {
    ops_.push_back(Point{x, y, colour, width_});
}

void RecordingCanvas::setTextPosition(double x, double y) {
    textX_ = x;
    textY_ = y;
}

void RecordingCanvas::text(std::string_view s) {
    ops_.push_back(Text{textX_, textY_, std::string(s), pen_, false});
    textX_ += textWidth(s);
}

void RecordingCanvas::printLine(std::string_view s) {
    ops_.push_back(Text{textX_, textY_, std::string(s), pen_, true});
    textX_ = scale_.left;
    // One line lower: down the screen, whichever way the scale's y runs.
    textY_ += scale_.height < 0 ? -kTextHeight : kTextHeight;
}

void RecordingCanvas::verticalText(std::string_view s) {
    ops_.push_back(VerticalText{textX_, textY_, std::string(s), pen_});
}

double RecordingCanvas::textWidth(std::string_view s) const {
    return kCharWidth * static_cast<double>(s.size());
}

void RecordingCanvas::keep() {
    ops_.push_back(Keep{});
}
