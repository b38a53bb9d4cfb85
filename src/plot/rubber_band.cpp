#include "plot/rubber_band.h"

#include <cmath>

std::optional<double> lineSlope(PlotPoint a, PlotPoint b, double xScale, double yScale) {
    const double dx = b.x - a.x;
    if (dx == 0 || yScale == 0 || !std::isfinite(xScale) || !std::isfinite(yScale)) {
        return std::nullopt;
    }
    const double m = ((b.y - a.y) / dx) * (xScale / yScale);
    if (!std::isfinite(m)) {
        return std::nullopt;
    }
    return m;
}

std::optional<RubberBand::Line> RubberBand::mouseDown(Canvas& canvas, PlotPoint pointer,
                                                      std::optional<Rgb> lineColour) {
    if (phase_ == 0) {
        first_ = pointer;
        phase_ = 1;
        bandFlag_ = 1;
        return std::nullopt;
    }
    second_ = pointer;
    phase_ = 0;
    if (lineColour) {
        canvas.line(first_.x, first_.y, second_.x, second_.y, *lineColour);
    } else {
        canvas.line(first_.x, first_.y, second_.x, second_.y);
    }
    return Line{first_, second_};
}

bool RubberBand::mouseMove(Canvas& canvas, PlotPoint pointer, const std::function<void()>& replot) {
    if (phase_ != 1) {
        return false;
    }
    if (bandFlag_ == 2) {
        canvas.line(first_.x, first_.y, second_.x, second_.y, colours::kWhite);
    }
    bandFlag_ = 2;
    second_ = pointer;
    canvas.line(first_.x, first_.y, second_.x, second_.y, colours::kBlack);
    if (replot) {
        replot();
    }
    return true;
}

void RubberBand::reset() {
    phase_ = 0;
    bandFlag_ = 1;
    first_ = {};
    second_ = {};
}
