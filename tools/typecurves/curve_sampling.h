#pragma once

#include <functional>
#include <vector>

// Picks the stored points of one curve from a dense evaluation: the part inside the drawing
// area (plus one point beyond each edge), thinned to at most kMaxPoints so that straight
// segments between them stay within a small distance of the dense curve.

struct DensePoint {
    double x = 0;        // log10 of the time group, exactly a multiple of 0.01
    double y = 0;        // log10 of the value
    bool wanted = true;  // inside the area that should be drawn
};

struct Area {
    double xMin, xMax, yMin, yMax;
};

inline constexpr int kMaxPoints = 60;

struct Sampled {
    std::vector<DensePoint> points;
    double maxChordError =
        0;  // largest distance, in log cycles, of the dense curve from the chords
};

Sampled sampleCurve(const std::vector<DensePoint>& dense, const Area& area, double maxGap,
                    double tolerance);
