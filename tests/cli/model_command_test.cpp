// The model command as scripts meet it, and a model written as a case and analysed by the
// program's own semilog route and storage pick: the model's k, skin and storage come back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/case_record.h"
#include "cli_run.h"
#include "model/model.h"
#include "model/model_response.h"
#include "semilog/semilog_geometry.h"
#include "support/model_cases.h"
#include "typecurve/typecurve_file.h"
#include "typecurve/typecurve_match.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuildup = sourceFile("examples/oil_buildup.case");
const std::string kThreeRates = sourceFile("examples/three_rate_drawdown.case");

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, ',')) {
            cells.push_back(cell);
        }
        if (!line.empty() && line.back() == ',') {
            cells.emplace_back();
        }
        rows.push_back(cells);
    }
    return rows;
}

double jsonValue(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 4));
}

TEST(ModelCommand, WritesOneRowPerTestPointInTheCasesOrder) {
    const CliRun run = runCli({"model", kThreeRates, "--set", "k=12,skin=-1,C=0.01"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csvRows(run.out);
    ASSERT_GT(rows.size(), 10u);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "t,pressure,time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid");
    double last = -1;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 9u) << i;
        const double t = std::stod(rows[i][0]);
        EXPECT_GT(t, last);
        last = t;
        // The first period (12 h) has no earlier rate: its equivalent time is the time itself,
        // whichever slot of the sorted arrays it went to.
        if (t < 12 && rows[i][7] == "1") {
            EXPECT_EQ(std::stod(rows[i][2]), t) << i;
        }
    }
    // The same through a file, and by the reference inversion: Stehfest is within 1e-4 of the
    // pressure change (0.01 psi here).
    const std::string out = testing::TempDir() + "kx_model.csv";
    const CliRun file =
        runCli({"model", kThreeRates, "--set", "k=12,skin=-1,C=0.01", "--talbot", "--csv", out});
    ASSERT_EQ(file.status, 0) << file.err;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const auto talbot = csvRows(text.str());
    ASSERT_EQ(talbot.size(), rows.size());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NEAR(std::stod(talbot[i][1]), std::stod(rows[i][1]), 0.02) << i;
    }
}

TEST(ModelCommand, RefusalsFollowTheExitStatuses) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } rows[] = {
        {{"model", kBuildup}, 2, "--set is required"},
        {{"model", kBuildup, "--set", "skin=3"}, 2, "the model needs k"},
        {{"model", kBuildup, "--set", "k=50,k=3"}, 2, "k given twice"},
        {{"model", kBuildup, "--set", "k=50,perm=3"}, 2, "unknown parameter perm"},
        {{"model", kBuildup, "--set", "k=50,omega=0.1"}, 2, "omega is not a parameter"},
        {{"model", kBuildup, "--set", "k=-5"}, 2, "The parameter k must be above 0 md"},
        {{"model", kBuildup, "--set", "k=50", "--well", "horizontal"}, 2, "unknown kind"},
        {{"model", kBuildup, "--set", "k=50", "--stehfest", "7"}, 2, "--stehfest must be even"},
        {{"model", kBuildup, "--set", "k=50", "--stehfest", "12", "--talbot"}, 2, "give only one"},
        {{"model", kBuildup, "--set", "k=50,xf=2500,fc=500,re=3000", "--well",
          "finite-conductivity", "--boundary", "constant-pressure-circle"},
         1,
         "The fracture is too long for the circle: xf must be at most 0.8 re = 2400 ft."},
        {{"model", kBuildup, "--set", "k=50,xf=300,xe=2000,ye=1000,xw=200,yw=500", "--well",
          "infinite-conductivity", "--boundary", "closed-rectangle"},
         1,
         "The fracture leaves the rectangle: it runs along xe, from xw - xf = -100 ft"},
        {{"model", kBuildup, "--set", "k=50,xf=1,L1=1500,L2=1500", "--well", "uniform-flux",
          "--boundary", "channel"},
         1,
         "The fracture is too short for the model: xf must be at least 1.5 ft"},
        {{"model", kBuildup, "--set", "k=50,L=2", "--boundary", "fault"},
         1,
         "A boundary lies too near the well: L must be at least"},
    };
    for (const auto& row : rows) {
        const CliRun run = runCli(row.args);
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    const CliRun results = runCli({"model", kBuildup, "--set", "k=50,skin=3,C=0.01,re=1500",
                                   "--boundary", "closed-circle", "--results"});
    EXPECT_EQ(results.status, 0) << results.err;
    const auto lines = csvRows(results.out);
    ASSERT_EQ(lines.size(), 3u) << results.out;
    EXPECT_EQ(lines[0][0], "radius_of_investigation_ft");
    EXPECT_EQ(lines[1][0], "end_of_storage_h");
    EXPECT_EQ(lines[2][0], "pseudo_steady_state_h");
    for (const auto& line : lines) {
        EXPECT_GT(std::stod(line[1]), 0) << line[0];
    }
    const CliRun help = runCli({"model", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* name :
         {"--well", "--reservoir", "--boundary", "--set", "--stehfest", "--talbot", "--csv",
          "closed-rectangle", "dual-porosity-slab", "finite-conductivity", "xw, yw"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    }
}

// A well of known k, skin and storage over a rate history, its pressures saved as a case, then
// analysed as a user would: the semilog line in a window of radial flow, and a storage pick on
// an early point. With CDe2s near 5e5 the derivative still stands 3 % above its radial-flow
// value after 30 h: the window lies beyond 100 h.
TEST(ModelRoundTrip, TheSemilogRouteAndTheStoragePickGiveTheModelBack) {
    const double k = 50, skin = 3, C = 0.01;
    const struct {
        const char* what;
        int shutIn;
        double window[2];
    } rows[] = {
        {"buildup after 500 h", 1, {100, 450}},
        {"drawdown", 0, {100, 480}},
    };
    for (const auto& row : rows) {
        CaseRecord r = modelcase::oilWell(3500);
        r.title = "model";
        r.shutIn = static_cast<std::int16_t>(row.shutIn);
        r.nRate = 1;
        r.qOil[1] = 500;
        r.tRate[1] = 500;
        r.qLast = 500;
        r.tp = row.shutIn ? 500 : 0;
        r.derivSpacing = 0.2;
        r.semiMode = 1;
        for (int i = 0; i <= 60; ++i) {
            ++r.nTest;
            r.tTest[r.nTest] = 1e-4 * std::pow(10.0, i / 8.0);
            if (r.tTest[r.nTest] > 480) {
                break;
            }
        }
        ModelParameters p;
        p.k = k;
        p.skin = skin;
        p.C = C;
        const auto model = makeModel({}, p);
        ASSERT_TRUE(model.ok());
        const auto response = modelResponse(r, model.value());
        ASSERT_TRUE(response.ok()) << response.error();
        CaseRecord saved = response.value().prepared;
        const std::string path =
            (fs::path(testing::TempDir()) / ("kx_model_" + std::to_string(row.shutIn) + ".case"))
                .string();
        ASSERT_TRUE(writeCaseFile(path, saved).ok());
        const CliRun semilog = runCli({"semilog", path, "--window", exactText(row.window[0]),
                                       exactText(row.window[1]), "--json"});
        ASSERT_EQ(semilog.status, 0) << semilog.err;
        EXPECT_NEAR(jsonValue(semilog.out, "perm") / k, 1.0, 0.01) << row.what;
        EXPECT_NEAR(jsonValue(semilog.out, "skinFactor"), skin, 0.1) << row.what;

        // The first point lies on the unit slope: C = q B dt / (24 dp).
        const auto& prepared = response.value().prepared;
        const double dt = prepared.tTest[1];
        const auto storage = storageCoefficient(prepared, dt, prepared.dp[1]);
        ASSERT_TRUE(storage.Cs.has_value()) << row.what;
        EXPECT_NEAR(*storage.Cs / C, 1.0, 0.03) << row.what;
    }
}

// The type-curve route: the model's log-log data laid over the ONETYPE curve of its CDe2s
// (1e6) by the shift that fits them best, then the match-point results of that shift.
TEST(ModelRoundTrip, TheTypeCurveMatchGivesTheModelBack) {
    CaseRecord r = modelcase::oilWell(3500);
    r.nRate = 1;
    r.qOil[1] = 500;
    r.tRate[1] = 100;
    r.qLast = 500;
    r.derivSpacing = 0.2;
    r.semiMode = 1;
    for (int i = 0; i <= 48; ++i) {
        ++r.nTest;
        r.tTest[r.nTest] = 1e-3 * std::pow(10.0, i / 10.0);
    }
    const double k = 50, C = 0.01;
    const double CD = 0.8936 * C / (r.phi * r.ct * r.h * r.rw * r.rw);
    const double skin = 0.5 * std::log(1e6 / CD);
    ModelParameters p;
    p.k = k;
    p.skin = skin;
    p.C = C;
    const auto response = modelResponse(r, makeModel({}, p).value());
    ASSERT_TRUE(response.ok()) << response.error();
    const CaseRecord& data = response.value().prepared;

    const auto file =
        loadTypeCurveFile(sourceFile("data/typecurves/ONETYPE"), TypeCurveFile::OneType);
    ASSERT_TRUE(file.ok()) << file.error();
    const std::vector<CurvePoint>& curve = file.value().curves[7].points;  // CDe2s = 1e6
    auto curveAt = [&](double x) -> std::optional<double> {
        for (std::size_t i = 1; i < curve.size(); ++i) {
            if (curve[i - 1].x <= x && x <= curve[i].x) {
                const double u = (x - curve[i - 1].x) / (curve[i].x - curve[i - 1].x);
                return curve[i - 1].y + u * (curve[i].y - curve[i - 1].y);
            }
        }
        return std::nullopt;
    };
    // For each time shift the best pressure shift is the mean difference; keep the least spread.
    double bestX = 0, bestY = 0, bestSpread = 1e300;
    for (double dx = -3; dx <= 3; dx += 0.0005) {
        double sum = 0, sum2 = 0;
        int n = 0;
        for (int i = 1; i <= data.nTest; ++i) {
            if (!data.llValid[i]) {
                continue;
            }
            if (const auto y = curveAt(data.logTeq[i] - dx)) {
                const double d = data.logDp[i] - *y;
                sum += d;
                sum2 += d * d;
                ++n;
            }
        }
        if (n >= 20) {
            const double spread = sum2 / n - (sum / n) * (sum / n);
            if (spread < bestSpread) {
                bestSpread = spread;
                bestX = dx;
                bestY = sum / n;
            }
        }
    }
    MatchPoint at;
    at.timeGroup = 1;
    at.pD = 1;
    at.te = std::pow(10.0, bestX);
    at.dp = std::pow(10.0, bestY);
    const MatchResults got = matchPointResults(data, CurveFamily::SinglePorosity, 8, at);
    ASSERT_TRUE(got.mobility.has_value()) << got.lines.back();
    EXPECT_NEAR(got.mobility->k / k, 1.0, 0.01);
    ASSERT_TRUE(got.matchC.has_value());
    EXPECT_NEAR(*got.matchC / C, 1.0, 0.03);
    ASSERT_TRUE(got.skin.has_value());
    EXPECT_NEAR(*got.skin, skin, 0.1);
}

}  // namespace
