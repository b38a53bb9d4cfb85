#include "plot/markers.h"

#include "plot/framed_canvas.h"

void drawMarker(Canvas& canvas, const Marker& marker) {
    FramedCanvas framed(canvas);
    framed.setPenColour(marker.colour);
    framed.line(marker.x, marker.yLow, marker.x, marker.yHigh);
    if (!marker.text.empty()) {
        framed.setTextPosition(marker.x - marker.textOffset, marker.textY);
        framed.text(marker.text);
    }
    framed.setPenColour(colours::kBlack);
}
