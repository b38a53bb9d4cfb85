#include "curve_sampling.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance of p from the chord a-b; x and y share one scale on the plot (20 units a cycle).
double chordDistance(const DensePoint& a, const DensePoint& b, const DensePoint& p) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0) {
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    return std::abs(dy * (p.x - a.x) - dx * (p.y - a.y)) / len;
}

bool inside(const DensePoint& p, const Area& area) {
    return p.wanted && p.x >= area.xMin && p.x <= area.xMax && p.y >= area.yMin && p.y <= area.yMax;
}

}  // namespace

Sampled sampleCurve(const std::vector<DensePoint>& dense, const Area& area, double maxGap,
                    double tolerance) {
    Sampled out;
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(dense.size()); ++i) {
        if (inside(dense[i], area)) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    if (first < 0) {
        return out;
    }
    first = std::max(0, first - 1);
    last = std::min(int(dense.size()) - 1, last + 1);

    std::vector<int> chosen = {first, last};
    while (int(chosen.size()) < kMaxPoints) {
        // The worst segment: a gap too wide first, then the largest chord distance.
        double worst = 0;
        int insertAt = -1;
        bool gapTooWide = false;
        for (size_t s = 0; s + 1 < chosen.size(); ++s) {
            const int a = chosen[s];
            const int b = chosen[s + 1];
            if (b - a < 2) {
                continue;
            }
            const bool wide = dense[b].x - dense[a].x > maxGap;
            if (wide && !gapTooWide) {
                gapTooWide = true;
                worst = 0;
            }
            if (gapTooWide && !wide) {
                continue;
            }
            for (int i = a + 1; i < b; ++i) {
                double d = chordDistance(dense[a], dense[b], dense[i]);
                if (wide) {
                    d = dense[b].x - dense[a].x -
                        std::abs(2 * dense[i].x - dense[a].x - dense[b].x);
                }
                if (d > worst) {
                    worst = d;
                    insertAt = i;
                }
            }
        }
        if (insertAt < 0 || (!gapTooWide && worst < tolerance)) {
            break;
        }
        chosen.insert(std::upper_bound(chosen.begin(), chosen.end(), insertAt), insertAt);
    }

    for (size_t s = 0; s + 1 < chosen.size(); ++s) {
        for (int i = chosen[s] + 1; i < chosen[s + 1]; ++i) {
            out.maxChordError = std::max(
                out.maxChordError, chordDistance(dense[chosen[s]], dense[chosen[s + 1]], dense[i]));
        }
    }
    for (int i : chosen) {
        out.points.push_back(dense[i]);
    }
    return out;
}
