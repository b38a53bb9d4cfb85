#pragma once

#include <optional>
#include <string>

#include "case/case_record.h"
#include "plot/rubber_band.h"

// Geometry of the analysis screen's two main plots: the storage (log-log) plot of pressure change
// and derivative against equivalent time, and the semilog or superposition plot. Both map a data
// value q to scale * (q - minimum); the storage plot uses one scale on both axes.

// Plot units per log cycle of the storage plot: 100 / dx, or 60 / dy when the y range would not
// fit the frame at that scale (dy > 0.6 dx), so a unit slope is always 45 degrees. No scale for a
// zero, negative or non-finite x range.
std::optional<double> logLogScale(double dx, double dy);

struct LogLogScale {
    double xMin = 0;   // llXMin, log10 hours
    double yMin = 0;   // llYMin, log10 of the pressure change
    double scale = 0;  // llScale, plot units per log cycle on both axes

    bool usable() const;
};

// The semilog plot's transform: x is the semilog time value (semXMin, semiXScale), y the
// ordinate (semYMin, semiYScale).
struct SemilogScale {
    double xMin = 0;
    double yMin = 0;
    double xScale = 0;  // semiXScale, plot units per unit of the semilog time value
    double yScale = 0;  // semiYScale, plot units per unit of the ordinate

    bool usable() const;
    double xOf(double timeValue) const { return (timeValue - xMin) * xScale; }
    double timeValueOf(double x) const { return xMin + x / xScale; }
    double yOf(double ordinate) const { return (ordinate - yMin) * yScale; }
    double ordinateOf(double y) const { return yMin + y / yScale; }
};

// Elapsed time of an equivalent time te: te itself without a producing time, otherwise the
// inverse of the Agarwal time, tp te / (tp - te). None at or beyond tp (no elapsed time there) or
// for a time that is not positive.
std::optional<double> elapsedFromEquivalent(double tp, double te);

// The abscissa a test point at elapsed time dt (hours) would have on the semilog or
// superposition plot, as the plot data define it: Horner time, log of (equivalent) time, or the
// superposition sums of a shut-in or a flowing test (semiMode 2; any other semiMode is the
// semilog plot). None where a logarithm or a rate division has no value.
std::optional<double> semilogTimeValue(const CaseRecord& r, double dt);

// Plot x on the semilog plot of elapsed time dt; none without a time value or a usable scale.
std::optional<double> semilogPlotX(const CaseRecord& r, const SemilogScale& s, double dt);

// Elapsed time of a semilog plot x: the inverse of Horner time for a shut-in test on the semilog
// plot (one rate period, or several with semiMode 1), 10^X for a flowing test with one rate
// period, a search between the test points' time values on the superposition plot; the first
// of these rows that matches decides. None for a multirate flowing test on the semilog plot (its
// axis is equivalent time), for a position outside the test points on the superposition plot,
// or where the inverse has no positive value.
std::optional<double> semilogXToTime(const CaseRecord& r, const SemilogScale& s, double x);

// A click on the storage plot in data units.
struct StorageClick {
    double te = 0;                // equivalent time, hours
    std::optional<double> dt;     // elapsed time, hours; none at or beyond tp
    double dp = 0;                // pressure change (per unit rate when rate-normalised)
    std::optional<double> semiX;  // the same time's position on the semilog plot
    std::string why;              // when dt or semiX is missing, what to tell the user
};

// te = 10^(llXMin + x / llScale), dp = 10^(llYMin + y / llScale), dt the elapsed time of te,
// semiX its semilog plot x.
StorageClick storageClickToData(const CaseRecord& r, const LogLogScale& ll, const SemilogScale& s,
                                PlotPoint at);

// Storage x of an equivalent time te (plot units); none for a non-positive te or no scale.
std::optional<double> storageXOfEquivalent(const LogLogScale& ll, double te);

// Wellbore storage coefficient from a point on the unit-slope line, bbl/psi: Bo dt / (24 dp)
// when the log-log pressure change is already per unit rate (llRateNormalised), else
// |qLast| Bo dt / (24 dp). For gas in pseudopressure dp is a change of m(p) (1e6 psi^2/cp): it is
// turned into psi with dm/dp = 2 p / (mu z), and the gas FVF takes the place of Bo, both at pInit.
// None, with the reason in why, when the inputs give no positive value.
struct StorageCoefficient {
    std::optional<double> Cs;
    std::string why;
};
StorageCoefficient storageCoefficient(const CaseRecord& r, std::optional<double> dt, double dp);

// Radius of investigation 0.032 sqrt(k dt / (phi mu ct)), ft. An elapsed time of 0 gives 0.
// None, with the reason, when porosity, viscosity or compressibility is not positive.
struct InvestigationRadius {
    std::optional<double> radius;
    std::string line;  // the results-area line
};
InvestigationRadius radiusOfInvestigation(const CaseRecord& r, double dt);
