#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot/markers.h"
#include "plot/rubber_band.h"

// What was drawn on a plot after its redraw (markers, guide lines, picked lines), in plot units,
// so that the same plot on a surface of a new size (a window resize, Expand, the layout of a
// printout) shows them again.
class PlotOverlays {
  public:
    // Tags let a screen take back one kind of overlay (the Cartesian transient marker, the marks
    // of the last semilog analysis).
    // DataLine: a line through data (the picked or fitted semilog line), whose ends follow the
    // data when the plot's ordinate scale changes.
    enum class Tag { None, CartesianTransient, SemilogResult, FitWindow, DataLine };

    void addMarker(Canvas& canvas, const Marker& marker, Tag tag = Tag::None);
    // A line in the given colour; the pen is black afterwards.
    void addLine(Canvas& canvas, PlotPoint a, PlotPoint b, Rgb colour, Tag tag = Tag::None);
    // Remembers a line that is already on the surface.
    void rememberLine(PlotPoint a, PlotPoint b, Rgb colour, Tag tag = Tag::None);
    // Moves the ends of the data lines by a function of plot y (a new ordinate scale).
    template <typename F>
    void moveDataLines(F newY) {
        for (Item& item : items_) {
            if (item.line && item.tag == Tag::DataLine) {
                item.a.y = newY(item.a.y);
                item.b.y = newY(item.b.y);
            }
        }
    }

    // Draws every overlay again, in order.
    void drawAll(Canvas& canvas) const;
    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    // The x of the first marker with the tag.
    std::optional<double> markerX(Tag tag) const;
    // Forgets the overlays with the tag, drawing each once more in the erase colour.
    void erase(Canvas& canvas, Tag tag, Rgb eraseColour);

  private:
    struct Item {
        bool line = false;
        double x = 0, yLow = 0, yHigh = 0;  // marker segment
        PlotPoint a, b;                     // line ends
        Rgb colour;
        std::string text;
        double textOffset = 0, textY = 0;
        Tag tag = Tag::None;
    };
    static void draw(Canvas& canvas, const Item& item, Rgb colour);

    std::vector<Item> items_;
};
