#include "cli/cli.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/case_record.h"
#include "case/gauge_import.h"
#include "case/interpretation.h"
#include "case/numbers.h"
#include "case/units.h"
#include "fit/model_fit.h"
#include "fit/model_pick.h"
#include "kernels/plot_data.h"
#include "model/model.h"
#include "model/model_response.h"
#include "pvt/pvt_calculation.h"
#include "semilog/flow_plots.h"
#include "semilog/semilog_results.h"
#include "semilog/semilog_window.h"
#include "skin/skin_components.h"
#include "typecurve/typecurve_match.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    // Options and how many values each takes.
    std::map<std::string, int> options;
    int positionals;  // file names before or among the options
};

const Command kCommands[] = {
    {"import",
     "import GAUGE --case IN.case --out OUT.case [--minutes] [--origin T] [--thinning log|every] "
     "[--allow-time-back]",
     {{"--case", 1},
      {"--out", 1},
      {"--minutes", 0},
      {"--origin", 1},
      {"--thinning", 1},
      {"--allow-time-back", 0}},
     1},
    {"prepare",
     "prepare CASE [--spacing L] [--superposition]",
     {{"--spacing", 1}, {"--superposition", 0}},
     1},
    {"semilog",
     "semilog CASE --window T1 T2 [--superposition] [--linear T1 T2] [--json] [--save]",
     {{"--window", 2}, {"--superposition", 0}, {"--linear", 2}, {"--json", 0}, {"--save", 0}},
     1},
    {"match",
     "match CASE --family 1|2|3 --curve N --point TG PD --data TE DP [--save]",
     {{"--family", 1}, {"--curve", 1}, {"--point", 2}, {"--data", 2}, {"--save", 0}},
     1},
    {"pvt",
     "pvt CASE [--api A] [--gas-gravity G] [--temperature F] [--pressure P] [--porosity PCT] "
     "[--swc PCT] [--gor R | --bubble-point P] [--salinity PCT | --water-gravity G] [--wor R]",
     {{"--api", 1},
      {"--gas-gravity", 1},
      {"--temperature", 1},
      {"--pressure", 1},
      {"--porosity", 1},
      {"--swc", 1},
      {"--gor", 1},
      {"--bubble-point", 1},
      {"--salinity", 1},
      {"--water-gravity", 1},
      {"--wor", 1}},
     1},
    {"skin",
     "skin CASE [--total-skin S] [--rw IN] [--kv-kh R] [--angle DEG] [--net-pay FT] "
     "[--penetrated FT] [--completed FT] [--perforated --perf-length IN --perf-radius IN "
     "--density SPF --phasing 0|45|60|90|120|180]",
     {{"--total-skin", 1},
      {"--rw", 1},
      {"--kv-kh", 1},
      {"--angle", 1},
      {"--net-pay", 1},
      {"--penetrated", 1},
      {"--completed", 1},
      {"--perforated", 0},
      {"--perf-length", 1},
      {"--perf-radius", 1},
      {"--density", 1},
      {"--phasing", 1}},
     1},
    {"model",
     "model CASE [--well W] [--reservoir R] [--boundary B] --set k=K[,skin=S,C=C,NAME=V...] "
     "[--stehfest N | --talbot] [--spacing L] [--superposition] [--csv OUT | --results]",
     {{"--well", 1},
      {"--reservoir", 1},
      {"--boundary", 1},
      {"--set", 1},
      {"--stehfest", 1},
      {"--talbot", 0},
      {"--spacing", 1},
      {"--superposition", 0},
      {"--csv", 1},
      {"--results", 0}},
     1},
    {"fit",
     "fit CASE [--well W] [--reservoir R] [--boundary B] --set k=K[,skin=S,C=C,NAME=V...] "
     "--free k,skin,C[,pi,NAME...] [--window T1 T2] [--target history|loglog] [--json] "
     "[--out OUT.case] [--save]",
     {{"--save", 0},
      {"--well", 1},
      {"--reservoir", 1},
      {"--boundary", 1},
      {"--set", 1},
      {"--free", 1},
      {"--window", 2},
      {"--target", 1},
      {"--json", 0},
      {"--out", 1}},
     1},
    {"report", "report CASE --out REPORT.pdf", {{"--out", 1}}, 1},
    {"deconvolve",
     kDeconvolveUsage,
     {{"--periods", 1}, {"--weight", 1}, {"--fit-pi", 0}, {"--csv", 1}, {"--json", 0}},
     1},
    {"plot",
     "plot CASE --loglog|--semilog|--cartesian OUT.png|OUT.svg [--spacing L] [--superposition]",
     {{"--loglog", 0},
      {"--semilog", 0},
      {"--cartesian", 0},
      {"--spacing", 1},
      {"--superposition", 0}},
     2},
};

// A refused argument: the reason, then the command's usage line.
struct UsageError {
    std::string reason;
};

struct Parsed {
    std::vector<std::string> files;
    std::map<std::string, std::vector<std::string>> options;

    bool has(const std::string& o) const { return options.count(o) != 0; }
    const std::vector<std::string>& values(const std::string& o) const { return options.at(o); }
};

Parsed parse(const Command& c, const std::vector<std::string>& args) {
    Parsed p;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            const auto it = c.options.find(a);
            if (it == c.options.end()) {
                throw UsageError{"unknown option " + a};
            }
            if (p.has(a)) {
                throw UsageError{a + " given twice"};
            }
            std::vector<std::string> values;
            for (int k = 0; k < it->second; ++k) {
                if (i + 1 >= args.size()) {
                    throw UsageError{a + " needs " + std::to_string(it->second) + " value(s)"};
                }
                values.push_back(args[++i]);
            }
            p.options[a] = values;
        } else {
            p.files.push_back(a);
        }
    }
    if (static_cast<int>(p.files.size()) != c.positionals) {
        throw UsageError{p.files.size() < static_cast<std::size_t>(c.positionals)
                             ? "a file name is missing"
                             : "unexpected argument " + p.files.back()};
    }
    return p;
}

double number(const std::string& option, const std::string& text) {
    double v = 0;
    if (!parseListNumber(text, v)) {
        throw UsageError{option + ": not a number: " + text};
    }
    return v;
}

double optionValue(const Parsed& p, const std::string& option, double fallback) {
    return p.has(option) ? number(option, p.values(option).front()) : fallback;
}

int wholeNumber(const std::string& option, const std::string& text, int low, int high) {
    const double v = number(option, text);
    if (v != std::floor(v) || v < low || v > high) {
        throw UsageError{option + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high)};
    }
    return static_cast<int>(v);
}

void require(const Parsed& p, std::initializer_list<const char*> options) {
    for (const char* o : options) {
        if (!p.has(o)) {
            throw UsageError{std::string(o) + " is required"};
        }
    }
}

void atMostOne(const Parsed& p, std::initializer_list<const char*> options) {
    int n = 0;
    std::string names;
    for (const char* o : options) {
        n += p.has(o) ? 1 : 0;
        names += names.empty() ? o : std::string(" or ") + o;
    }
    if (n > 1) {
        throw UsageError{"give only one of " + names};
    }
}

// A message of the screens, as they would show it; the caller exits with kExitRefused.
struct Refusal {
    std::string message;
};

// Open, as the input screen does it: refused files say why (the screen's input-error text).
CaseRecord openCase(const std::string& path, std::ostream& err) {
    auto file = readCaseFile(path);
    if (!file) {
        throw Refusal{file.error()};
    }
    if (!file.value().warning.empty()) {
        err << file.value().warning << "\n";
    }
    if (const std::string note = keptPointsNote(file.value(), path); !note.empty()) {
        err << note << "\n";
    }
    CaseRecord r;
    openCaseContents(r, file.value());
    return r;
}

// The plot data as an analysis screen sees them: the navigation's preparation with the plot kind
// asked for (the semilog plot unless --superposition) and the derivative spacing.
void prepare(CaseRecord& r, const Parsed& p) {
    r.semiMode = p.has("--superposition") ? 2 : 1;
    if (p.has("--spacing")) {
        const double spacing = number("--spacing", p.values("--spacing").front());
        if (!(spacing > 0)) {
            throw UsageError{"--spacing must be above 0"};
        }
        r.derivSpacing = spacing;
    }
    preparePlotData(r);
}

// Shortest text that reads back to the same double.
std::string exact(double v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[(c >> 4) & 0xf];
            out += kHex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonNumber(std::optional<double> v) {
    return v && std::isfinite(*v) ? exact(*v) : "null";
}

void printLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out << line << "\n";
    }
}

Result<GaugeScan> scanGauge(const std::string& path, GaugeOptions options, double origin,
                            std::int64_t& pairs) {
    options.origin = origin;
    return scanGaugeFile(path, options, [&pairs](std::int64_t counted) { pairs = counted; });
}

// The import dialog's steps, with its defaults: the time unit of the case, log-time thinning,
// the start at 0 (at the first reading for date-time files); then Accept Data and Save.
int importCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--case", "--out"});
    GaugeOptions options;
    if (p.has("--thinning")) {
        const std::string& t = p.values("--thinning").front();
        if (t != "log" && t != "every") {
            throw UsageError{"--thinning must be log or every"};
        }
        options.thinning = t == "every" ? GaugeThinning::EveryStep : GaugeThinning::LogTime;
    }
    CaseRecord r = openCase(p.values("--case").front(), err);
    options.minutes = p.has("--minutes") || r.testMinutes == 1;
    options.allowTimeBack = p.has("--allow-time-back");
    const std::string& gauge = p.files.front();
    std::int64_t pairs = 0;
    auto scan = scanGauge(gauge, options, 0, pairs);
    if (!scan) {
        throw Refusal{scan.error()};
    }
    const GaugeClock clock = scan.value().clock;
    // A calendar has no zero: a date-time record starts at its first reading.
    double origin =
        clock != GaugeClock::Number && scan.value().pairs > 0 ? scan.value().first.time : 0.0;
    if (p.has("--origin")) {
        const auto given = parseGaugeTime(p.values("--origin").front(), clock);
        if (!given) {
            throw UsageError{clock == GaugeClock::Number
                                 ? "The start of the test must be a time, like 0 or 12.5."
                                 : "The start of the test must be a date and time, like " +
                                       gaugeTimeText(scan.value().first.time, clock) + "."};
        }
        origin = *given;
    }
    if (origin != scan.value().options.origin) {
        scan = scanGauge(gauge, options, origin, pairs);
        if (!scan) {
            throw Refusal{scan.error()};
        }
    }
    options.origin = origin;
    const auto points = thinGauge(gauge, scan.value(), options);
    if (!points) {
        throw Refusal{points.error()};
    }
    if (points.value().n == 0) {
        throw Refusal{fileRefusal(gauge, kNoPointsAfterStart)};
    }
    assignTestPoints(r, points.value());
    const Status written = writeCaseFile(p.values("--out").front(), r);
    if (!written) {
        throw Refusal{written.error()};
    }
    // What the import dialog shows.
    out << "No. of Test Data Pairs: " << pairs << "\n";
    if (pairs > kMaxTestPoints) {
        out << "Too Many Test Data Pairs:               Resizing\n";
    }
    out << "Columns: " << gaugeColumnsText(scan.value(), options.minutes) << "\n"
        << gaugeCountsText(scan.value(), points.value().n, options.thinning) << "\n";
    return kExitOk;
}

int prepareCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    out << "time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n";
    // The derivative points are the valid log-log points that got one, in slot order.
    int k = 1;
    const int n = std::clamp<int>(r.nTest, 0, kMaxTestPoints);
    for (int i = 1; i <= n; ++i) {
        const bool ll = r.llValid[i] != 0;
        const bool semi = r.semiValid[i] != 0;
        std::string derivative;
        if (ll && k <= r.nDer && r.logTDer[k] == r.logTeq[i]) {
            derivative = exact(std::pow(10.0, r.logDer[k]));
            ++k;
        }
        out << (ll ? exact(r.tEq[i]) : "") << "," << (ll ? exact(r.dp[i]) : "") << "," << derivative
            << "," << (semi ? exact(r.xSemi[i]) : "") << "," << (semi ? exact(r.ySemi[i]) : "")
            << "," << (ll ? 1 : 0) << "," << (semi ? 1 : 0) << "\n";
    }
    return kExitOk;
}

// --save: the analysis added to NAME.interpretation.json beside the case, in the form the screens
// write; the file's other analyses are kept. A file that cannot be read is not written over.
void saveAnalysis(const std::string& casePath, const CaseRecord& r,
                  const std::function<void(Interpretation&)>& set) {
    const std::string path = interpretationPath(casePath);
    Interpretation in;
    in.derivativeSpacing = r.derivSpacing > 0 ? r.derivSpacing : in.derivativeSpacing;
    if (const auto read = readInterpretationFile(path)) {
        if (!read->ok()) {
            throw Refusal{read->error()};
        }
        in = read->value();
    }
    std::ifstream file(casePath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    in.program = programVersion();
    in.caseHash = caseTextHash(text.str());
    set(in);
    // What cannot be read back is not written (a value beyond the file's range).
    if (const auto again = parseInterpretation(interpretationText(in), path); !again) {
        throw Refusal{again.error()};
    }
    if (const Status written = writeInterpretationFile(path, in); !written) {
        throw Refusal{written.error()};
    }
}

void printSemilogJson(std::ostream& out, const SemilogResults& s, double t1, double t2,
                      const WindowLine& fit) {
    out << "{\n  \"window\": {\"t1\": " << exact(t1) << ", \"t2\": " << exact(t2)
        << ", \"points\": " << fit.points << ", \"correlation\": " << exact(fit.correlation)
        << "},\n  \"lines\": [";
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        out << (i == 0 ? "" : ", ") << jsonString(s.lines[i]);
    }
    out << "],\n";
    const std::pair<const char*, std::optional<double>> values[] = {
        {"slope", s.slope},
        {"intercept", s.intercept},
        {"p1", s.p1},
        {"perm", s.perm},
        {"kGas", s.kGas},
        {"kWater", s.kWater},
        {"mobility", s.mobility},
        {"skinFactor", s.skinFactor},
        {"fractureFactor", s.fractureFactor},
        {"xf", s.xf},
        {"xe", s.xe},
        {"mbhPressure", s.mbhPressure},
        {"dietzPressure", s.dietzPressure},
        {"flowEfficiency", s.flowEfficiency},
        {"pStar", s.pStar},
        {"pStarPressure", s.pStarPressure},
        {"skinDrop", s.skinDrop},
    };
    for (const auto& [name, v] : values) {
        out << "  " << jsonString(name) << ": " << jsonNumber(v) << ",\n";
    }
    out << "  \"typeCurveMatching\": " << (s.typeCurveMatching ? "true" : "false") << "\n}\n";
}

int semilogCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--window"});
    const double t1 = number("--window", p.values("--window")[0]);
    const double t2 = number("--window", p.values("--window")[1]);
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    const auto window = semilogWindowLine(r, t1, t2);
    if (!window) {
        throw Refusal{window.error()};
    }
    FractureLines fracture;
    if (p.has("--linear")) {
        const auto linear = linearFlowWindowLines(r, number("--linear", p.values("--linear")[0]),
                                                  number("--linear", p.values("--linear")[1]));
        if (!linear) {
            throw Refusal{linear.error()};
        }
        fracture = linear.value();
    }
    const SemilogResults results = semilogAnalysis(r, window.value().line, fracture);
    if (p.has("--json")) {
        printSemilogJson(out, results, std::min(t1, t2), std::max(t1, t2), window.value());
    } else {
        printLines(out, results.lines);
    }
    if (p.has("--save")) {
        const SemilogLine& line = window.value().line;
        const SemilogPick pick{r.semiMode == 2,
                               line.scale.timeValueOf(line.start.x),
                               line.scale.ordinateOf(line.start.y),
                               line.scale.timeValueOf(line.end.x),
                               line.scale.ordinateOf(line.end.y),
                               std::make_pair(t1, t2)};
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) { in.semilog = pick; });
    }
    return kExitOk;
}

int matchCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--family", "--curve", "--point", "--data"});
    const auto family =
        static_cast<CurveFamily>(wholeNumber("--family", p.values("--family").front(), 1, 3));
    const int curve =
        wholeNumber("--curve", p.values("--curve").front(), 1, familyGroupSize(family));
    MatchPoint at;
    at.timeGroup = number("--point", p.values("--point")[0]);
    at.pD = number("--point", p.values("--point")[1]);
    at.te = number("--data", p.values("--data")[0]);
    at.dp = number("--data", p.values("--data")[1]);
    CaseRecord r = openCase(p.files.front(), err);
    r.semiMode = r.nRate <= 1 ? 1 : 2;
    preparePlotData(r);
    const MatchResults results = matchPointResults(r, family, curve, at);
    if (!results.mobility) {
        throw Refusal{results.lines.back()};
    }
    printLines(out, results.lines);
    if (p.has("--save")) {
        // The picks on the plot as the screen draws it: the data by the file's derivative
        // spacing.
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) {
            CaseRecord shown = r;
            shown.derivSpacing = in.derivativeSpacing;
            prepareForAnalysis(shown);
            buildLogLogData(shown);
            in.typeCurve = typeCurvePickOf(shown, family, curve, at);
        });
    }
    return kExitOk;
}

int pvtCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    atMostOne(p, {"--gor", "--bubble-point"});
    atMostOne(p, {"--salinity", "--water-gravity"});
    CaseRecord r = openCase(p.files.front(), err);
    PvtEntries in;
    in.oilFamily = r.oilCorrelation;
    in.gasType = r.gasCorrelation;
    pvtEntriesFromCase(in, r);
    in.API = optionValue(p, "--api", 0);
    in.gg = optionValue(p, "--gas-gravity", 0);
    in.T = optionValue(p, "--temperature", 0);
    in.p = optionValue(p, "--pressure", in.p);
    in.phiPercent = optionValue(p, "--porosity", in.phiPercent);
    in.swcPercent = optionValue(p, "--swc", 0);
    in.wor = optionValue(p, "--wor", 0);
    if (p.has("--gor")) {
        in.mode = BubblePointMode::Gor;
        in.bp = optionValue(p, "--gor", 0);
    } else if (p.has("--bubble-point")) {
        in.mode = BubblePointMode::BubblePoint;
        in.bp = optionValue(p, "--bubble-point", 0);
    }
    in.waterGravity = p.has("--water-gravity");
    in.saltValue =
        in.waterGravity ? optionValue(p, "--water-gravity", 0) : optionValue(p, "--salinity", 0);
    const auto results = calculatePvtProperties(in);
    if (!results) {
        throw Refusal{results.error()};
    }
    for (const PvtResultText& shown : pvtResultTexts(results.value(), in.mode)) {
        out << shown.caption << "  " << shown.text << "\n";
    }
    return kExitOk;
}

int skinCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    const bool perforated = p.has("--perforated");
    if (perforated) {
        require(p, {"--perf-length", "--perf-radius", "--density", "--phasing"});
    }
    SkinInputs in;
    if (p.has("--phasing")) {
        const double angle = number("--phasing", p.values("--phasing").front());
        for (int option = 1; option <= 6; ++option) {
            if (phasingAngle(option) == angle) {
                in.phasingOption = option;
            }
        }
        if (in.phasingOption == 0) {
            throw UsageError{"--phasing must be one of 0, 45, 60, 90, 120, 180"};
        }
    }
    CaseRecord r = openCase(p.files.front(), err);
    // As the skin screen fills itself: the radius as its box shows it, net pay and skin exact.
    double rw = 0;
    if (r.rw != 0) {
        rw = numericValue(formatPicture(r.rw * units::kInchesPerFoot, "##.###"));
    }
    in.st = optionValue(p, "--total-skin", r.skinFactor);
    in.rw = optionValue(p, "--rw", rw);
    in.ht = optionValue(p, "--net-pay", r.h);
    in.R = optionValue(p, "--kv-kh", 0);
    in.slantHole = p.has("--angle");
    in.theta = optionValue(p, "--angle", 0);
    in.partialPenetration = p.has("--penetrated");
    in.hp = optionValue(p, "--penetrated", 0);
    in.partialCompletion = p.has("--completed");
    in.hc = optionValue(p, "--completed", 0);
    in.perforated = perforated;
    in.lp = optionValue(p, "--perf-length", 0);
    in.rp = optionValue(p, "--perf-radius", 0);
    in.n = optionValue(p, "--density", 0);
    printLines(out, evaluateSkins(in).lines);
    return kExitOk;
}

int plotCommand(const Parsed& p, std::ostream& err) {
    atMostOne(p, {"--loglog", "--semilog", "--cartesian"});
    const PlotKind kind = p.has("--loglog")      ? PlotKind::LogLog
                          : p.has("--semilog")   ? PlotKind::Semilog
                          : p.has("--cartesian") ? PlotKind::Cartesian
                                                 : throw UsageError{
                                                       "choose a plot: --loglog, "
                                                       "--semilog or --cartesian"};
    const std::string& image = p.files[1];
    const std::string lower = [&] {
        std::string s = image;
        for (char& c : s) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return s;
    }();
    const auto endsWith = [&](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (!endsWith(".png") && !endsWith(".svg")) {
        throw UsageError{"the image must be a .png or .svg file: " + image};
    }
    CaseRecord r = openCase(p.files.front(), err);
    prepare(r, p);
    return writePlotImage(r, kind, image, err);
}

// What `model --help` adds to the usage line.
constexpr const char* kModelHelp =
    "Writes the model's pressure at every test point over the case's rate history, and the\n"
    "columns of prepare computed on the model's pressures, one row per test point in the case's\n"
    "order, to OUT or stdout:\n"
    "  t,pressure,time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n"
    "(t the test time in hours, pressure in psia, or m(p) in 1e6 psi^2/cp for gas in\n"
    "pseudopressure).\n"
    "  --well       vertical (default), uniform-flux, infinite-conductivity, finite-conductivity\n"
    "  --reservoir  homogeneous (default), dual-porosity-pss, dual-porosity-slab\n"
    "  --boundary   infinite (default), fault, constant-pressure-line, channel, closed-circle,\n"
    "               constant-pressure-circle, closed-rectangle\n"
    "  --set        k (md), skin, C (bbl/psi), pi (psia; default the case's pressure at the\n"
    "               start), omega, lambda, xf (ft), fc (md-ft), L (ft, fault or\n"
    "               constant-pressure line), L1, L2 (ft, the channel's faults), re (ft), xe, ye,\n"
    "               xw, yw (ft, rectangle sides and the well from its corner)\n"
    "  --stehfest N Stehfest inversion with N terms (even, 4 to 20; default 12)\n"
    "  --talbot     Talbot inversion (the accurate reference)\n"
    "  --spacing, --superposition as for prepare.\n"
    "  --results    instead of the table, what only the model gives: the radius of\n"
    "               investigation at the last test point (ft), the end of wellbore storage (the\n"
    "               derivative within 1 % of the one without storage, h) and, for a closed\n"
    "               circle or rectangle, the start of pseudo-steady state (the derivative within\n"
    "               1 % of 2 pi tD / A, h); \"none\" where the model has no such time.\n"
    "The vertical well takes every reservoir and every boundary; the fractures (infinite\n"
    "conductivity: uniform flux seen at 0.732 xf) every boundary but the circles. A fracture\n"
    "runs along x: parallel to the fault, the constant-pressure line and the channel's faults,\n"
    "and to the rectangle's sides xe, from xw - xf to xw + xf.\n";

template <class K>
K kindOption(const Parsed& p, const std::string& option,
             std::optional<K> (*named)(std::string_view), K fallback) {
    if (!p.has(option)) {
        return fallback;
    }
    const std::string& text = p.values(option).front();
    const auto kind = named(text);
    if (!kind) {
        throw UsageError{option + ": unknown kind " + text};
    }
    return *kind;
}

// --set NAME=VALUE[,NAME=VALUE...]: each name once, and only the kind's own.
ModelParameters modelParameters(const Parsed& p, const ModelKind& kind) {
    const ParameterNames names = parameterNames(kind);
    auto known = [&](std::string_view n) {
        for (const auto& list : {names.required, names.optional}) {
            for (std::string_view k : list) {
                if (k == n) {
                    return true;
                }
            }
        }
        return false;
    };
    ModelParameters params;
    std::set<std::string> given;
    const std::string& text = p.values("--set").front();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        at = comma + 1;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            throw UsageError{"--set: expected NAME=VALUE, not \"" + item + "\""};
        }
        const std::string name = item.substr(0, eq);
        ModelParameters probe;
        if (!setParameter(probe, name, 0)) {
            throw UsageError{"--set: unknown parameter " + name};
        }
        if (!known(name)) {
            throw UsageError{"--set: " + name + " is not a parameter of this model"};
        }
        if (!given.insert(name).second) {
            throw UsageError{"--set: " + name + " given twice"};
        }
        setParameter(params, name, number("--set " + name, item.substr(eq + 1)));
    }
    for (std::string_view n : names.required) {
        if (given.count(std::string(n)) == 0) {
            throw UsageError{"--set: the model needs " + std::string(n)};
        }
    }
    return params;
}

ModelKind modelKindOptions(const Parsed& p) {
    ModelKind kind;
    kind.well = kindOption(p, "--well", wellKindNamed, WellKind::Vertical);
    kind.reservoir = kindOption(p, "--reservoir", reservoirKindNamed, ReservoirKind::Homogeneous);
    kind.boundary = kindOption(p, "--boundary", boundaryKindNamed, BoundaryKind::Infinite);
    return kind;
}

// A kind not built yet cannot be computed (status 1); a value out of range is a bad argument
// (status 2).
Model modelOf(const ModelKind& kind, const ModelParameters& params) {
    auto model = makeModel(kind, params);
    if (!model) {
        if (!modelKindAvailable(kind)) {
            throw Refusal{model.error()};
        }
        throw UsageError{model.error()};
    }
    return model.value();
}

int modelCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--set"});
    atMostOne(p, {"--stehfest", "--talbot"});
    const ModelKind kind = modelKindOptions(p);
    const ModelParameters params = modelParameters(p, kind);
    InversionChoice inversion;
    if (p.has("--talbot")) {
        inversion.method = InversionMethod::Talbot;
    } else if (p.has("--stehfest")) {
        inversion.stehfestN =
            wholeNumber("--stehfest", p.values("--stehfest").front(), kMinStehfestN, kMaxStehfestN);
        if (inversion.stehfestN % 2 != 0) {
            throw UsageError{"--stehfest must be even"};
        }
    }
    const Model model = modelOf(kind, params);
    CaseRecord r = openCase(p.files.front(), err);
    r.semiMode = p.has("--superposition") ? 2 : 1;
    if (p.has("--spacing")) {
        const double spacing = number("--spacing", p.values("--spacing").front());
        if (!(spacing > 0)) {
            throw UsageError{"--spacing must be above 0"};
        }
        r.derivSpacing = spacing;
    }
    atMostOne(p, {"--csv", "--results"});
    if (p.has("--results")) {
        const auto results = modelResults(r, model);
        if (!results) {
            throw Refusal{results.error()};
        }
        auto shown = [](std::optional<double> v) { return v ? exact(*v) : std::string("none"); };
        out << "radius_of_investigation_ft," << shown(results.value().radiusOfInvestigation)
            << "\nend_of_storage_h," << shown(results.value().endOfStorage)
            << "\npseudo_steady_state_h," << shown(results.value().pseudoSteadyState) << "\n";
        return kExitOk;
    }
    const auto response = modelResponse(r, model, inversion);
    if (!response) {
        throw Refusal{response.error()};
    }
    const ModelResponse& m = response.value();
    const CaseRecord& prepared = m.prepared;
    // The derivative of each log-log slot, as prepare finds it.
    std::vector<std::string> derivative(kMaxTestPoints + 1);
    int k = 1;
    for (int slot = 1; slot <= prepared.nTest; ++slot) {
        if (prepared.llValid[slot] && k <= prepared.nDer &&
            prepared.logTDer[k] == prepared.logTeq[slot]) {
            derivative[slot] = exact(std::pow(10.0, prepared.logDer[k]));
            ++k;
        }
    }
    std::ofstream file;
    if (p.has("--csv")) {
        file.open(p.values("--csv").front(), std::ios::binary | std::ios::trunc);
        if (!file) {
            throw Refusal{"Cannot write " + p.values("--csv").front()};
        }
    }
    std::ostream& csv = p.has("--csv") ? static_cast<std::ostream&>(file) : out;
    csv << "t,pressure,time,dp,derivative,semilog_x,semilog_y,loglog_valid,semilog_valid\n";
    for (std::size_t i = 0; i < m.pressure.size(); ++i) {
        const int ll = m.loglogSlot[i];
        const int semi = m.semilogSlot[i];
        csv << exact(r.tTest[i + 1]) << "," << exact(m.pressure[i]) << ","
            << (ll ? exact(prepared.tEq[ll]) : "") << "," << (ll ? exact(prepared.dp[ll]) : "")
            << "," << (ll ? derivative[ll] : "") << "," << (semi ? exact(prepared.xSemi[semi]) : "")
            << "," << (semi ? exact(prepared.ySemi[semi]) : "") << "," << (ll ? 1 : 0) << ","
            << (semi ? 1 : 0) << "\n";
    }
    if (p.has("--csv")) {
        file.close();
        if (!file) {
            throw Refusal{"Cannot write " + p.values("--csv").front()};
        }
    }
    return kExitOk;
}

// What `fit --help` adds to the usage line.
constexpr const char* kFitHelp =
    "Fits the model to the case's test pressures by least squares, from the start values of\n"
    "--set (the kinds and names of model), and prints each parameter with its 95 % confidence\n"
    "interval, the correlation of the free parameters, the RMS residual (psi, or m(p) units),\n"
    "the points, iterations and seconds, and why the fit stopped.\n"
    "  --free       the parameters to fit, by name (k, skin, C, pi, omega, lambda, L, ...)\n"
    "  --window     only the test points from T1 to T2 h\n"
    "  --target     history (the pressures; the only target so far)\n"
    "  --json       one object: parameters (name -> value, low, high, free), correlation\n"
    "               (names, matrix), rms, points, iterations, seconds, converged, stop\n"
    "  --out        also writes the case with the fitted k, skin and C as its results (the\n"
    "               case file keeps no analysis results: the file holds the case as read)\n"
    "A fit that does not converge is printed as such, without intervals, and exits with 1.\n";

std::vector<std::string> nameList(const std::string& option, const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string name = text.substr(at, comma - at);
        if (name.empty()) {
            throw UsageError{option + ": an empty name in \"" + text + "\""};
        }
        names.push_back(name);
        at = comma + 1;
    }
    return names;
}

std::string stopText(const FitResult& f) {
    std::string s = fitStopName(f.stop);
    if (f.stop == FitStop::AtBound) {
        s += ": " + f.boundParameter;
    }
    return s;
}

void printFitJson(const FitResult& f, std::ostream& out) {
    out << "{\n  \"parameters\": {";
    for (std::size_t i = 0; i < f.parameters.size(); ++i) {
        const FittedParameter& q = f.parameters[i];
        out << (i == 0 ? "\n" : ",\n") << "    " << jsonString(q.name)
            << ": {\"value\": " << jsonNumber(q.value) << ", \"low\": " << jsonNumber(q.low)
            << ", \"high\": " << jsonNumber(q.high) << ", \"free\": " << (q.free ? "true" : "false")
            << "}";
    }
    out << "\n  },\n  \"correlation\": {\"names\": [";
    for (std::size_t i = 0; i < f.freeNames.size(); ++i) {
        out << (i == 0 ? "" : ", ") << jsonString(f.freeNames[i]);
    }
    out << "], \"matrix\": [";
    for (std::size_t a = 0; a < f.correlation.size(); ++a) {
        out << (a == 0 ? "[" : ", [");
        for (std::size_t b = 0; b < f.correlation[a].size(); ++b) {
            out << (b == 0 ? "" : ", ") << jsonNumber(f.correlation[a][b]);
        }
        out << "]";
    }
    out << "]},\n  \"rms\": " << jsonNumber(f.rms) << ",\n  \"points\": " << f.points
        << ",\n  \"iterations\": " << f.iterations << ",\n  \"seconds\": " << jsonNumber(f.seconds)
        << ",\n  \"converged\": " << (f.converged ? "true" : "false")
        << ",\n  \"stop\": " << jsonString(stopText(f)) << "\n}\n";
}

void printFit(const FitResult& f, std::ostream& out) {
    auto shown = [](std::optional<double> v) { return v ? exact(*v) : std::string(); };
    out << "parameter,value,low,high,free\n";
    for (const FittedParameter& q : f.parameters) {
        out << q.name << "," << exact(q.value) << "," << shown(q.low) << "," << shown(q.high) << ","
            << (q.free ? "free" : "fixed") << "\n";
    }
    out << "rms," << exact(f.rms) << "\npoints," << f.points << "\niterations," << f.iterations
        << "\nevaluations," << f.evaluations << "\nseconds," << exact(f.seconds) << "\nconverged,"
        << (f.converged ? "yes" : "no") << "\nstop," << stopText(f) << "\n";
    if (!f.correlation.empty()) {
        out << "correlation";
        for (const std::string& n : f.freeNames) {
            out << "," << n;
        }
        out << "\n";
        for (std::size_t a = 0; a < f.correlation.size(); ++a) {
            out << f.freeNames[a];
            for (double c : f.correlation[a]) {
                out << "," << exact(c);
            }
            out << "\n";
        }
    }
    if (!f.note.empty()) {
        out << "note," << f.note << "\n";
    }
}

int fitCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    require(p, {"--set", "--free"});
    const ModelKind kind = modelKindOptions(p);
    const ModelParameters params = modelParameters(p, kind);
    FitOptions options;
    options.free = nameList("--free", p.values("--free").front());
    if (p.has("--window")) {
        const double from = number("--window", p.values("--window")[0]);
        const double to = number("--window", p.values("--window")[1]);
        if (!(from < to)) {
            throw UsageError{"--window: the start must lie before the end"};
        }
        options.windowStart = from;
        options.windowEnd = to;
    }
    if (p.has("--target")) {
        const std::string& t = p.values("--target").front();
        if (t == "loglog") {
            throw Refusal{"The fit on the log-log plot is not available yet."};
        }
        if (t != "history") {
            throw UsageError{"--target must be history or loglog"};
        }
    }
    const Model model = modelOf(kind, params);
    CaseRecord r = openCase(p.files.front(), err);
    const auto fit = fitModel(r, model, options);
    if (!fit) {
        throw Refusal{fit.error()};
    }
    const FitResult& f = fit.value();
    if (p.has("--json")) {
        printFitJson(f, out);
    } else {
        printFit(f, out);
    }
    if (!f.converged) {
        err << "The fit did not converge (" << stopText(f) << ").\n";
        return kExitRefused;
    }
    if (p.has("--save")) {
        saveAnalysis(p.files.front(), r, [&](Interpretation& in) {
            in.model = modelPickOf(f.model, options, options.target, &f);
        });
    }
    if (p.has("--out")) {
        r.perm = f.model.p.k;
        r.skinFactor = f.model.p.skin;
        r.Cs = f.model.p.C;
        const Status written = writeCaseFile(p.values("--out").front(), r);
        if (!written) {
            throw Refusal{written.error()};
        }
    }
    return kExitOk;
}

// The case and its interpretation file beside it (none: the report of the case alone).
int reportCommand(const Parsed& p, std::ostream& err) {
    require(p, {"--out"});
    const std::string& path = p.files.front();
    CaseRecord r = openCase(path, err);
    Interpretation in;
    in.derivativeSpacing = r.derivSpacing;
    std::string note;
    if (const auto read = readInterpretationFile(interpretationPath(path))) {
        if (!read->ok()) {
            throw Refusal{read->error()};
        }
        in = read->value();
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (caseTextHash(text.str()) != in.caseHash) {
            note = kDataChangedNote;
        }
    }
    return writeCaseReport(r, in, note, p.values("--out").front(), err);
}

void printUsage(std::ostream& err) {
    err << "usage:";
    for (const Command& c : kCommands) {
        err << "\n  korvanix-cli " << c.usage;
    }
    err << "\n";
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        printUsage(err);
        return kExitUsage;
    }
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        printUsage(out);
        return kExitOk;
    }
    if (args.front() == "--version") {
        out << "korvanix-cli " << KORVANIX_VERSION << "\n";
        return kExitOk;
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands) {
        if (args.front() == c.name) {
            command = &c;
        }
    }
    if (command == nullptr) {
        err << "korvanix-cli: unknown command " << args.front() << "\n";
        printUsage(err);
        return kExitUsage;
    }
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << "usage: korvanix-cli " << command->usage << "\n";
            if (std::string_view(command->name) == "model") {
                out << kModelHelp;
            }
            if (std::string_view(command->name) == "fit") {
                out << kFitHelp;
            }
            return kExitOk;
        }
    }
    if (std::string_view(command->name) == "deconvolve") {
        return deconvolveCommand(args, out, err);
    }
    try {
        const Parsed p = parse(*command, args);
        const std::string name = command->name;
        if (name == "import") {
            return importCommand(p, out, err);
        }
        if (name == "prepare") {
            return prepareCommand(p, out, err);
        }
        if (name == "semilog") {
            return semilogCommand(p, out, err);
        }
        if (name == "match") {
            return matchCommand(p, out, err);
        }
        if (name == "pvt") {
            return pvtCommand(p, out, err);
        }
        if (name == "skin") {
            return skinCommand(p, out, err);
        }
        if (name == "model") {
            return modelCommand(p, out, err);
        }
        if (name == "fit") {
            return fitCommand(p, out, err);
        }
        if (name == "report") {
            return reportCommand(p, err);
        }
        return plotCommand(p, err);
    } catch (const UsageError& e) {
        err << "korvanix-cli " << command->name << ": " << e.reason << "\n"
            << "usage: korvanix-cli " << command->usage << "\n";
        return kExitUsage;
    } catch (const Refusal& e) {
        err << e.message << "\n";
        return kExitRefused;
    }
}
