#include "plot/markers.h"

void drawMarker(Canvas& canvas, const Marker& marker) {
    canvas.setPenColour(marker.colour);
    canvas.line(marker.x, marker.yLow, marker.x, marker.yHigh);
    if (!marker.text.empty()) {
        canvas.setTextPosition(marker.x - marker.textOffset, marker.textY);
        canvas.text(marker.text);
    }
    canvas.setPenColour(colours::kBlack);
}
