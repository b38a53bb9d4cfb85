#include "semilog/semilog_marks.h"

#include "plot/axes.h"

namespace {

// The red of the analysis's p* line and mark.
constexpr Rgb kPStarColour{255, 0, 0};

}  // namespace

void markSemilogResults(const OnCanvas<SemilogPlot>& semilog, const CaseRecord& r,
                        const SemilogResults& results, PlotPoint& start, PlotPoint& end) {
    SemilogPlot& plot = semilog.plot;
    Canvas& canvas = semilog.canvas;
    PlotOverlays& overlays = plot.overlays();
    if (overlays.markerX(PlotOverlays::Tag::SemilogResult)) {
        overlays.erase(canvas, PlotOverlays::Tag::SemilogResult, colours::kWhite);
        plot.refit(canvas, r);
    }
    const SemilogScale before = plot.scale();
    plot.showOrdinate(canvas, r, results.pStar);
    const SemilogScale& after = plot.scale();
    if (before.usable() && after.usable()) {
        for (PlotPoint* p : {&start, &end}) {
            p->y = after.yOf(before.ordinateOf(p->y));
        }
    }
    for (const Marker& marker : semilogResultMarkers(results)) {
        overlays.addMarker(canvas, marker, PlotOverlays::Tag::SemilogResult);
    }
    if (results.pStar && after.usable()) {
        const PlotPoint at{after.xOf(0), after.yOf(*results.pStar)};
        const PlotPoint nearer = start.x < end.x ? start : end;
        overlays.addLine(canvas, at, nearer, kPStarColour, PlotOverlays::Tag::SemilogResult);
        // The mark and its note on the inner side of p*, which often lies at the top of the frame
        // (a buildup) or at its foot (a falloff).
        const bool high = at.y > kFrameHeight / 2;
        overlays.addMarker(canvas,
                           {at.x, high ? at.y - 3 : at.y, high ? at.y : at.y + 3, kPStarColour,
                            "p*", -2, high ? at.y - 4 : at.y + 7},
                           PlotOverlays::Tag::SemilogResult);
    }
}
