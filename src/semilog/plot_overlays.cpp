#include "semilog/plot_overlays.h"

#include <algorithm>

#include "plot/framed_canvas.h"

void PlotOverlays::draw(Canvas& canvas, const Item& item, Rgb colour) {
    if (item.line) {
        FramedCanvas(canvas).line(item.a.x, item.a.y, item.b.x, item.b.y, colour);
        canvas.setPenColour(colours::kBlack);
        return;
    }
    drawMarker(canvas,
               {item.x, item.yLow, item.yHigh, colour, item.text, item.textOffset, item.textY});
}

void PlotOverlays::addMarker(Canvas& canvas, const Marker& marker, Tag tag) {
    Item item;
    item.x = marker.x;
    item.yLow = marker.yLow;
    item.yHigh = marker.yHigh;
    item.colour = marker.colour;
    item.text = std::string(marker.text);
    item.textOffset = marker.textOffset;
    item.textY = marker.textY;
    item.tag = tag;
    items_.push_back(item);
    draw(canvas, item, item.colour);
}

void PlotOverlays::addLine(Canvas& canvas, PlotPoint a, PlotPoint b, Rgb colour, Tag tag) {
    rememberLine(a, b, colour, tag);
    draw(canvas, items_.back(), colour);
}

void PlotOverlays::rememberLine(PlotPoint a, PlotPoint b, Rgb colour, Tag tag) {
    Item item;
    item.tag = tag;
    item.line = true;
    item.a = a;
    item.b = b;
    item.colour = colour;
    items_.push_back(item);
}

void PlotOverlays::drawAll(Canvas& canvas) const {
    for (const Item& item : items_) {
        draw(canvas, item, item.colour);
    }
}

std::optional<double> PlotOverlays::markerX(Tag tag) const {
    for (const Item& item : items_) {
        if (item.tag == tag && !item.line) {
            return item.x;
        }
    }
    return std::nullopt;
}

void PlotOverlays::erase(Canvas& canvas, Tag tag, Rgb eraseColour) {
    for (const Item& item : items_) {
        if (item.tag == tag) {
            draw(canvas, item, eraseColour);
        }
    }
    std::erase_if(items_, [tag](const Item& item) { return item.tag == tag; });
}
