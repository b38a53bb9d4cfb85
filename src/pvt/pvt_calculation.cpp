#include "pvt/pvt_calculation.h"

#include <cmath>
#include <optional>

#include "case/case_record.h"
#include "case/numbers.h"
#include "case/units.h"

namespace {

Result<PvtResults> stop(std::string message) {
    return Result<PvtResults>::failure(std::move(message));
}

std::string bubblePointEntryName(BubblePointMode mode) {
    return mode == BubblePointMode::Gor ? "GOR" : "Bubble Point Pressure";
}

// Why the oil correlation has no value: the first of its entries that is out of its range.
std::string oilFailure(const PvtEntries& in) {
    if (!(in.gg > 0)) {
        return "Gas Gravity must be above 0 for this oil correlation";
    }
    if (!(in.bp > 0)) {
        return bubblePointEntryName(in.mode) + " missing: enter a value above 0";
    }
    return "API Gravity, Gas Gravity or " + bubblePointEntryName(in.mode) +
           " out of range for this oil correlation";
}

struct OilState {
    double Rs = 0;
    double Bo = 0;
};

// Rs and Bo at pressure q for oil of bubble point Pb (Bo undersaturated above Pb).
std::optional<OilState> oilAt(const PvtEntries& in, double q, double Pb) {
    auto Rs = OilSolutionGor(in.oilFamily, in.gg, q, in.T, in.API, Pb);
    if (!Rs) {
        return std::nullopt;
    }
    auto v = OilFvf(in.oilFamily, in.gg, in.T, in.API, *Rs, q, Pb);
    if (!v) {
        return std::nullopt;
    }
    return OilState{*Rs, v->Bo};
}

}  // namespace

Result<PvtResults> calculatePvtProperties(const PvtEntries& in) {
    PvtResults r;
    const double p = in.p;
    const double half = kPvtDifferenceStep / 2;
    if (!(in.T > 0)) {
        return stop("Temperature missing: enter a value above 0 F");
    }
    if (!(p > 0)) {
        return stop("Pressure missing: enter a value above 0 psia");
    }
    if (in.waterGravity && !(in.saltValue >= 1)) {
        return stop("Water Specific Gravity out of range: enter 1 or more");
    }
    if (!in.waterGravity && !(in.saltValue >= 0)) {
        return stop("Salinity out of range: enter 0 or more");
    }
    r.S = in.waterGravity ? SalinityFromGravity(in.saltValue) : in.saltValue;
    if (FormationRuleChosen(in.formation, in.rock) && !(in.phiPercent > 0)) {
        return stop("Porosity missing: enter a value above 0 % for the formation correlation");
    }

    // Without oil the entry is a bubble point only in bubble-point mode; a GOR is no pressure.
    r.Pb = in.mode == BubblePointMode::BubblePoint ? in.bp : 0;

    if (in.API > 0) {
        r.oilComputed = true;
        auto bub = OilBubblePoint(in.oilFamily, in.gg, p, in.T, in.API, in.bp, in.mode);
        if (!bub) {
            return stop(oilFailure(in));
        }
        r.Pb = bub->Pb;
        r.Rsb = bub->Rsb;
        r.Rs = p > r.Pb ? r.Rsb : bub->Rs;
        auto vol = OilFvf(in.oilFamily, in.gg, in.T, in.API, r.Rs, p, r.Pb);
        auto mu = OilViscosity(in.API, in.T, r.Rs, p, r.Pb);
        if (!vol || !mu) {
            return stop(oilFailure(in));
        }
        r.Bo = vol->Bo;
        r.co = vol->co;
        r.muo = *mu;
    }

    if (in.gg > 0) {
        r.gasComputed = true;
        ZFactor zp = PvtZFactor(in.gasType, in.gg, in.T, p);
        if (zp.status == kZReducedTemperatureBelowOne) {
            return stop(kZTemperatureFails);
        }
        if (zp.status == kZReducedPressureAbove) {
            return stop(kZPressureFails);
        }
        if (zp.status != kZOk) {
            return stop("Gas Gravity out of range for the z-factor");
        }
        r.z = zp.z;
        r.Bg = zp.Bg;
        auto mug = GasViscosity(in.gg, in.T, r.Bg);
        if (!mug) {
            return stop("Gas Gravity out of range for the gas viscosity");
        }
        r.mug = *mug;
        // Where a neighbour has no z (below 0 psia, above the reduced-pressure limit) the
        // difference is taken on the side that has one.
        ZFactor z1 = PvtZFactor(in.gasType, in.gg, in.T, p - half);
        ZFactor z2 = PvtZFactor(in.gasType, in.gg, in.T, p + half);
        double zLow = z1.status == kZOk ? z1.z : r.z;
        double zHigh = z2.status == kZOk ? z2.z : r.z;
        double width = (z1.status == kZOk ? half : 0) + (z2.status == kZOk ? half : 0);
        if (width > 0) {
            auto cg = GasCompressibility(p, r.z, zLow, zHigh, width);
            if (!cg) {
                return stop("Pressure out of range for the gas compressibility");
            }
            r.cg = *cg;
        } else {
            r.cg = 1 / p;
        }

        if (r.oilComputed && p <= r.Pb) {
            auto low = oilAt(in, p - half, r.Pb);
            double lowP = p - half;
            if (!low) {
                low = OilState{r.Rs, r.Bo};
                lowP = p;
            }
            auto high = oilAt(in, p + half, r.Pb);
            if (!high) {
                return stop(oilFailure(in));
            }
            auto co = OilCompressibilityBelow(r.Bo, r.Bg, p + half - lowP, low->Bo, high->Bo,
                                              low->Rs, high->Rs);
            if (!co) {
                return stop("Oil fvf is 0: check API Gravity and the oil correlation");
            }
            r.co = *co;
        }
    }

    auto Rsw = WaterSolutionGas(p, r.Pb, in.T, r.S);
    auto Bw = WaterFvf(p, in.T, r.S);
    auto muw = WaterViscosity(in.T, r.S, p);
    if (!Rsw || !Bw || !muw) {
        return stop("Temperature or salinity out of range for the water properties");
    }
    r.Rsw = *Rsw;
    r.Bw = *Bw;
    r.muw = *muw;
    auto cf = FormationCompressibility(in.phiPercent, p, in.formation, in.rock);
    if (!cf) {
        return stop("Porosity missing: enter a value above 0 % for the formation correlation");
    }
    r.cf = *cf;
    auto cw = WaterCompressibility(in.T, p, r.Pb, r.S, r.Rsw);
    if (!cw) {
        return stop("Temperature or salinity out of range for the water properties");
    }
    r.cw = *cw;
    auto rho = FluidDensities(in.API, in.gg, r.Rs / units::kScfPerMcf, r.Bo, r.Bw, r.Bg, r.S);
    if (!rho) {
        return stop("Oil fvf is 0: check API Gravity and the oil correlation");
    }
    r.rho = *rho;

    SaturationInputs s;
    s.API = in.API;
    s.gg = in.gg;
    s.Bo = r.Bo;
    s.co = r.co;
    s.Rsb = r.Rsb;
    s.Rs = r.Rs;
    s.Bg = r.Bg;
    s.cg = r.cg;
    s.Bw = r.Bw;
    s.cw = r.cw;
    s.cf = r.cf;
    s.swcPercent = in.swcPercent;
    s.wor = in.wor;
    r.sat = SaturationsAndTotalCompressibility(s);
    if (!std::isfinite(r.sat.ct) || !std::isfinite(r.sat.So) || !std::isfinite(r.sat.Sw)) {
        return stop("Swc or WOR out of range for the saturations");
    }
    return Result<PvtResults>::success(r);
}

std::vector<BoxText> writeBackPvt(CaseRecord& record, const PvtResults& r) {
    std::vector<BoxText> boxes;
    const FluidCode code = record.fluidCode;
    const bool gasAlone = isSingleGas(code);
    const bool waterAlone = code == FluidCode::Water;
    if (record.Bo <= 0) {
        record.Bo = gasAlone ? r.Bg : waterAlone ? r.Bw : r.Bo;
        boxes.push_back({"boin", formatPicture(record.Bo, "##.###")});
    }
    if (record.muo <= 0) {
        record.muo = gasAlone ? r.mug : waterAlone ? r.muw : r.muo;
        boxes.push_back({"muin", formatPicture(record.muo, "###.###")});
    }
    if (record.ct <= 0) {
        record.ct = r.sat.ct;
        boxes.push_back({"ctin", formatPicture(record.ct * units::kMicrosipsPerPerPsi, "###.##")});
    }
    record.Bw = r.Bw;
    record.muw = r.muw;
    record.Bg = r.Bg;
    record.mug = r.mug;
    record.Rs = r.Rs / units::kScfPerMcf;
    if (hasOil(code) && hasGas(code)) {
        boxes.push_back({"rsin", formatPicture(record.Rs, "#.###")});
    }
    // The box text is what the record keeps: the water viscosity and the gas fvf go in with
    // two decimals.
    boxes.push_back({"bwin", formatPicture(record.Bw, "#.###")});
    boxes.push_back({"mwin", formatPicture(record.muw, "##.##")});
    boxes.push_back({"bgin", formatPicture(record.Bg, "##.##")});
    boxes.push_back({"mgin", formatPicture(record.mug, "#.###")});
    return boxes;
}

std::vector<PvtResultText> pvtResultTexts(const PvtResults& r, BubblePointMode mode) {
    constexpr double kMicro = units::kMicrosipsPerPerPsi;
    const bool gor = mode == BubblePointMode::Gor;
    struct Row {
        const char* box;
        const char* caption;
        double value;
        const char* picture;
    };
    const Row rows[] = {
        {"rsx", "Solution Gas   MCF/STB", r.Rs / units::kScfPerMcf, "#.###"},
        {"box", "  Oil fvf  RVB/STB", r.Bo, "#.###"},
        {"vox", "Oil viscosity        cp.", r.muo, "####.##"},
        {"pbx", gor ? "Bubble Point Pressure, psia" : "     GOR MCF/STB",
         gor ? r.Pb : r.Rsb / units::kScfPerMcf, gor ? "#####." : "##.###"},
        {"cox", "Oil comp. microsips", r.co * kMicro, "###.#"},
        {"odx", "Oil density     #/CF", r.rho.oil, "####.##"},
        {"zx", "z-factor", r.z, "#.###"},
        {"bgx", "  Gas fvf   RVB/MCF", r.Bg, "##.###"},
        {"vgx", "Gas viscosity         cp.", r.mug, "#.###"},
        {"cgx", "Gas comp. microsips", r.cg * kMicro, "####.#"},
        {"gdx", "Gas density       #/CF", r.rho.gas, "####.##"},
        {"rswx", "Wtr. Sol. Gas     MCF/STB", r.Rsw / units::kScfPerMcf, "#.###"},
        {"bwx", "Water fvf RVB/STB", r.Bw, "#.###"},
        {"vwx", "Wtr. viscosity         cp.", r.muw, "##.##"},
        {"cwx", "Wtr. comp. microsips", r.cw * kMicro, "##.#"},
        {"wdx", "Wtr. density       #/CF", r.rho.water, "####.##"},
        {"cfx", "Form. comp.   microsips", r.cf * kMicro, "###.#"},
        {"ctx", "Total comp. microsips", r.sat.ct * kMicro, "####.#"},
        {"sox", "Saturations        % Oil", r.sat.So * units::kPercent, "###.#"},
        {"sgx", "Saturations        % Gas", r.sat.Sg * units::kPercent, "###.#"},
        {"swx", "Saturations        % Water", r.sat.Sw * units::kPercent, "###.#"},
    };
    std::vector<PvtResultText> out;
    for (const Row& row : rows) {
        out.push_back({row.box, row.caption, formatPicture(row.value, row.picture)});
    }
    return out;
}

void pvtEntriesFromCase(PvtEntries& in, const CaseRecord& record) {
    // Through the number text, as the screen puts each value in its box and reads it back.
    auto shown = [](double v) { return numericValue(numberText(v)); };
    if (record.phi > 0) {
        in.phiPercent = shown(record.phi * units::kPercent);
    }
    const int n = record.nTest;
    if (n >= 1 && n <= kMaxTestPoints && record.pTest[1] > 0 && record.pTest[n] > 0) {
        in.p = shown((record.pTest[n] + record.pTest[1]) / 2);
    }
    const int q = record.nRate;
    if (hasOil(record.fluidCode) && hasGas(record.fluidCode) && q >= 0 && q <= kMaxRates &&
        record.qOil[q] > 0) {
        in.mode = BubblePointMode::Gor;
        in.bp = shown(record.qGas[q] / record.qOil[q]);
    }
}
