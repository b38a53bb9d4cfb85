#include "plot/framed_canvas.h"

#include <algorithm>
#include <cmath>

bool clipToBox(double& x1, double& y1, double& x2, double& y2, double xMin, double yMin,
               double xMax, double yMax) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return false;
    }
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xMin, xMax - x1, y1 - yMin, yMax - y1};
    double t0 = 0;
    double t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const double ax = x1;
    const double ay = y1;
    // The ends inside stay exactly as given; only a cut end is computed.
    if (t0 > 0) {
        x1 = std::clamp(ax + t0 * dx, xMin, xMax);
        y1 = std::clamp(ay + t0 * dy, yMin, yMax);
    }
    if (t1 < 1) {
        x2 = std::clamp(ax + t1 * dx, xMin, xMax);
        y2 = std::clamp(ay + t1 * dy, yMin, yMax);
    }
    return true;
}

FramedCanvas::FramedCanvas(Canvas& inner, double right, double top)
    : inner_(inner), right_(right), top_(top) {}

bool FramedCanvas::inside(double x, double y) const {
    return x >= 0 && x <= right_ && y >= 0 && y <= top_;
}

void FramedCanvas::line(double x1, double y1, double x2, double y2) {
    if (clipToBox(x1, y1, x2, y2, 0, 0, right_, top_)) {
        inner_.line(x1, y1, x2, y2);
    }
}

void FramedCanvas::line(double x1, double y1, double x2, double y2, Rgb colour) {
    if (clipToBox(x1, y1, x2, y2, 0, 0, right_, top_)) {
        inner_.line(x1, y1, x2, y2, colour);
    }
}

void FramedCanvas::point(double x, double y, Rgb colour) {
    if (inside(x, y)) {
        inner_.point(x, y, colour);
    }
}

void FramedCanvas::placeInside(double width, double height) {
    double x = inner_.textX();
    double y = inner_.textY();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    // Wider or taller than the frame: its left or top edge at the frame's.
    x = std::max(std::min(x, right_ - width), 0.0);
    y = std::min(std::max(y, height), top_);
    inner_.setTextPosition(x, y);
}

void FramedCanvas::text(std::string_view s) {
    placeInside(inner_.textWidth(s), inner_.textHeight());
    inner_.text(s);
}

void FramedCanvas::printLine(std::string_view s) {
    placeInside(inner_.textWidth(s), inner_.textHeight());
    inner_.printLine(s);
}

void FramedCanvas::verticalText(std::string_view s) {
    if (inside(inner_.textX(), inner_.textY())) {
        inner_.verticalText(s);
    }
}
