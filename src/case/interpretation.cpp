#include "case/interpretation.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "case/case_record.h"
#include "case/numbers.h"

#ifndef KORVANIX_VERSION
#define KORVANIX_VERSION "0"
#endif

namespace {

using nlohmann::json;

// A refusal while reading: what is wrong, at which key.
struct Refusal {
    std::string what;
};

std::string hex64(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
        v >>= 4;
    }
    return s;
}

// Numbers within the limits every other number of a case keeps, so nothing the file says can
// overflow the arithmetic the screens redo.
bool sane(double v) {
    return std::isfinite(v) && std::fabs(v) <= kLargestNumber;
}

void onlyKeys(const json& object, const std::string& where,
              std::initializer_list<const char*> keys) {
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& item : object.items()) {
        if (known.count(item.key()) == 0) {
            throw Refusal{"unknown key \"" + item.key() + "\"" + where};
        }
    }
}

const json& member(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        throw Refusal{"missing \"" + std::string(key) + "\"" + where};
    }
    return *it;
}

const json& objectAt(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_object()) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is not an object"};
    }
    return v;
}

double numberAt(const json& object, const char* key, const std::string& where, double low,
                double high) {
    const json& v = member(object, key, where);
    if (!v.is_number()) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is not a number"};
    }
    const double d = v.get<double>();
    if (!sane(d) || d < low || d > high) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is out of range"};
    }
    return d;
}

int integerAt(const json& object, const char* key, const std::string& where, int low, int high) {
    const json& v = member(object, key, where);
    if (!v.is_number_integer()) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is not a whole number"};
    }
    const auto i = v.get<long long>();
    if (i < low || i > high) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is out of range"};
    }
    return static_cast<int>(i);
}

std::string textAt(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_string()) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is not a text"};
    }
    return v.get<std::string>();
}

// [a, b], two finite numbers.
std::pair<double, double> pairAt(const json& object, const char* key, const std::string& where) {
    const json& v = member(object, key, where);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is not a pair of numbers"};
    }
    const double a = v[0].get<double>();
    const double b = v[1].get<double>();
    if (!sane(a) || !sane(b)) {
        throw Refusal{"\"" + std::string(key) + "\"" + where + " is out of range"};
    }
    return {a, b};
}

SemilogPick readSemilog(const json& s) {
    const std::string where = " in \"semilog\"";
    onlyKeys(s, where, {"plot", "line", "window"});
    SemilogPick pick;
    const std::string plot = textAt(s, "plot", where);
    if (plot != "semilog" && plot != "superposition") {
        throw Refusal{"\"plot\"" + where + " is neither \"semilog\" nor \"superposition\""};
    }
    pick.superposition = plot == "superposition";
    const json& line = objectAt(s, "line", where);
    const std::string inLine = " in the semilog \"line\"";
    onlyKeys(line, inLine, {"start", "end"});
    std::tie(pick.startTime, pick.startOrdinate) = pairAt(line, "start", inLine);
    std::tie(pick.endTime, pick.endOrdinate) = pairAt(line, "end", inLine);
    if (s.contains("window")) {
        const auto [t1, t2] = pairAt(s, "window", where);
        if (!(t1 > 0 && t2 > 0)) {
            throw Refusal{"\"window\"" + where + " is not two positive times"};
        }
        pick.window = std::make_pair(t1, t2);
    }
    return pick;
}

TypeCurvePick readTypeCurve(const json& t) {
    const std::string where = " in \"typeCurve\"";
    onlyKeys(t, where, {"family", "shift", "curve", "matchPoint"});
    TypeCurvePick pick;
    pick.family = integerAt(t, "family", where, 1, 3);
    std::tie(pick.shiftX, pick.shiftY) = pairAt(t, "shift", where);
    if (t.contains("curve")) {
        pick.curve = integerAt(t, "curve", where, 1, 1000);
    }
    if (t.contains("matchPoint")) {
        const auto [x, y] = pairAt(t, "matchPoint", where);
        pick.matchX = x;
        pick.matchY = y;
    }
    return pick;
}

DataPoint pointAt(const json& object, const char* key, const std::string& where) {
    const auto [x, y] = pairAt(object, key, where);
    return {x, y};
}

DataLine lineAt(const json& object, const char* key, const std::string& where) {
    const json& l = objectAt(object, key, where);
    const std::string inLine = " in \"" + std::string(key) + "\"" + where;
    onlyKeys(l, inLine, {"start", "end"});
    return {pointAt(l, "start", inLine), pointAt(l, "end", inLine)};
}

// Clicks on the storage plot: a time and a pressure change, both above 0 (its axes are logs).
DataPoint storagePointAt(const json& object, const char* key, const std::string& where) {
    const DataPoint p = pointAt(object, key, where);
    if (!(p.x > 0 && p.y > 0)) {
        throw Refusal{"\"" + std::string(key) + "\"" + where +
                      " is not a time and a pressure change above 0"};
    }
    return p;
}

StoragePick readStorage(const json& s) {
    const std::string where = " in \"storage\"";
    onlyKeys(s, where,
             {"endOfStorage", "startOfTransient", "halfSlope", "quarterSlope", "storagePoint"});
    StoragePick pick;
    for (const auto& [key, field] : {std::pair{"endOfStorage", &pick.endOfStorage},
                                     std::pair{"startOfTransient", &pick.startOfTransient},
                                     std::pair{"storagePoint", &pick.storagePoint}}) {
        if (s.contains(key)) {
            *field = storagePointAt(s, key, where);
        }
    }
    for (const auto& [key, field] :
         {std::pair{"halfSlope", &pick.halfSlope}, std::pair{"quarterSlope", &pick.quarterSlope}}) {
        if (s.contains(key)) {
            const json& l = objectAt(s, key, where);
            const std::string inLine = " in \"" + std::string(key) + "\"" + where;
            onlyKeys(l, inLine, {"start", "end"});
            *field = DataLine{storagePointAt(l, "start", inLine), storagePointAt(l, "end", inLine)};
        }
    }
    return pick;
}

CartesianPick readCartesian(const json& c) {
    const std::string where = " in \"cartesian\"";
    onlyKeys(c, where, {"endOfTransient", "startPss", "pssLine"});
    CartesianPick pick;
    if (c.contains("endOfTransient")) {
        pick.endOfTransient = pointAt(c, "endOfTransient", where);
    }
    if (c.contains("startPss")) {
        pick.startPss = pointAt(c, "startPss", where);
    }
    if (c.contains("pssLine")) {
        pick.pssLine = lineAt(c, "pssLine", where);
    }
    return pick;
}

// A command-line name: a letter, then letters, digits or hyphens; short.
std::string nameAt(const json& v, const std::string& what) {
    if (!v.is_string()) {
        throw Refusal{what + " is not a text"};
    }
    const std::string n = v.get<std::string>();
    const bool letter = !n.empty() && std::isalpha(static_cast<unsigned char>(n[0])) != 0;
    if (!letter || n.size() > 40 ||
        n.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") !=
            std::string::npos) {
        throw Refusal{what + " is not a name"};
    }
    return n;
}

ModelFitSummary readFit(const json& f) {
    const std::string where = " in the model's \"fit\"";
    onlyKeys(f, where, {"intervals", "rms", "points", "converged", "stop"});
    ModelFitSummary fit;
    const json& intervals = objectAt(f, "intervals", where);
    for (const auto& item : intervals.items()) {
        const std::string name = nameAt(json(item.key()), "a parameter name" + where);
        const std::string inInterval = " in the model's \"intervals\"";
        const auto [low, high] = pairAt(intervals, item.key().c_str(), inInterval);
        if (!(low <= high)) {
            throw Refusal{"the interval of \"" + name + "\"" + where + " ends below its start"};
        }
        fit.intervals[name] = {low, high};
    }
    fit.rms = numberAt(f, "rms", where, 0, kLargestNumber);
    fit.points = integerAt(f, "points", where, 0, kMaxTestPoints);
    const json& converged = member(f, "converged", where);
    if (!converged.is_boolean()) {
        throw Refusal{"\"converged\"" + where + " is neither true nor false"};
    }
    fit.converged = converged.get<bool>();
    fit.stop = textAt(f, "stop", where);
    if (fit.stop.empty() || fit.stop.size() > 80) {
        throw Refusal{"\"stop\"" + where + " is not a short text"};
    }
    return fit;
}

ModelPick readModel(const json& m) {
    const std::string where = " in \"model\"";
    onlyKeys(m, where,
             {"well", "reservoir", "boundary", "parameters", "free", "target", "window", "excluded",
              "fit"});
    ModelPick pick;
    pick.well = nameAt(member(m, "well", where), "\"well\"" + where);
    pick.reservoir = nameAt(member(m, "reservoir", where), "\"reservoir\"" + where);
    pick.boundary = nameAt(member(m, "boundary", where), "\"boundary\"" + where);
    const json& parameters = objectAt(m, "parameters", where);
    const std::string inParameters = " in the model's \"parameters\"";
    for (const auto& item : parameters.items()) {
        const std::string name = nameAt(json(item.key()), "a parameter name" + where);
        pick.parameters[name] =
            numberAt(parameters, item.key().c_str(), inParameters, -kLargestNumber, kLargestNumber);
    }
    const json& free = member(m, "free", where);
    if (!free.is_array()) {
        throw Refusal{"\"free\"" + where + " is not a list"};
    }
    for (const json& n : free) {
        const std::string name = nameAt(n, "a name in \"free\"" + where);
        if (std::find(pick.free.begin(), pick.free.end(), name) != pick.free.end()) {
            throw Refusal{"\"" + name + "\" is twice in \"free\"" + where};
        }
        pick.free.push_back(name);
    }
    pick.target = textAt(m, "target", where);
    if (pick.target != "history" && pick.target != "loglog") {
        throw Refusal{"\"target\"" + where + " is neither \"history\" nor \"loglog\""};
    }
    if (m.contains("window")) {
        const auto [t1, t2] = pairAt(m, "window", where);
        if (!(t1 >= 0 && t1 < t2)) {
            throw Refusal{"\"window\"" + where + " is not two times, the first before the second"};
        }
        pick.window = std::make_pair(t1, t2);
    }
    const json& excluded = member(m, "excluded", where);
    if (!excluded.is_array()) {
        throw Refusal{"\"excluded\"" + where + " is not a list"};
    }
    for (const json& n : excluded) {
        if (!n.is_number_integer() || n.get<long long>() < 1 ||
            n.get<long long>() > kMaxTestPoints) {
            throw Refusal{"\"excluded\"" + where + " holds what is no test point number"};
        }
        const int point = static_cast<int>(n.get<long long>());
        if (std::find(pick.excluded.begin(), pick.excluded.end(), point) != pick.excluded.end()) {
            throw Refusal{"point " + std::to_string(point) + " is twice in \"excluded\"" + where};
        }
        pick.excluded.push_back(point);
    }
    if (m.contains("fit")) {
        pick.fit = readFit(objectAt(m, "fit", where));
    }
    return pick;
}

Interpretation readTop(const json& top) {
    if (!top.is_object()) {
        throw Refusal{"the file is not a JSON object"};
    }
    if (textAt(top, "format", "") != kInterpretationFormat) {
        throw Refusal{"the file is no interpretation file (\"format\" is not \"" +
                      std::string(kInterpretationFormat) + "\")"};
    }
    const json& version = member(top, "version", "");
    if (!version.is_number_integer() || version.get<long long>() < 1) {
        throw Refusal{"\"version\" is not a whole number from 1"};
    }
    if (version.get<long long>() > kInterpretationVersion) {
        throw Refusal{"the file was written by a newer program (version " +
                      std::to_string(version.get<long long>()) + "; this program reads " +
                      std::to_string(kInterpretationVersion) + ")"};
    }
    const bool first = version.get<long long>() == 1;
    if (first) {
        onlyKeys(top, " (version 1)",
                 {"format", "version", "program", "caseHash", "derivativeSpacing", "semilog",
                  "typeCurve"});
    }
    onlyKeys(top, "",
             {"format", "version", "program", "caseHash", "derivativeSpacing", "semilog",
              "typeCurve", "storage", "linearFlow", "bilinearFlow", "cartesian", "model"});
    Interpretation in;
    in.program = textAt(top, "program", "");
    in.caseHash = textAt(top, "caseHash", "");
    if (in.caseHash.size() != 24 || in.caseHash.rfind("fnv1a64:", 0) != 0 ||
        in.caseHash.find_first_not_of("0123456789abcdef", 8) != std::string::npos) {
        throw Refusal{"\"caseHash\" is not \"fnv1a64:\" and 16 hex digits"};
    }
    // The spacing boxes take 0.01 to 2 log cycles.
    in.derivativeSpacing = numberAt(top, "derivativeSpacing", "", 1e-6, 10);
    if (top.contains("semilog")) {
        in.semilog = readSemilog(objectAt(top, "semilog", ""));
    }
    if (top.contains("typeCurve")) {
        in.typeCurve = readTypeCurve(objectAt(top, "typeCurve", ""));
    }
    if (top.contains("storage")) {
        in.storage = readStorage(objectAt(top, "storage", ""));
    }
    if (top.contains("linearFlow")) {
        in.linearFlow = lineAt(top, "linearFlow", "");
    }
    if (top.contains("bilinearFlow")) {
        in.bilinearFlow = lineAt(top, "bilinearFlow", "");
    }
    if (top.contains("cartesian")) {
        in.cartesian = readCartesian(objectAt(top, "cartesian", ""));
    }
    if (top.contains("model")) {
        in.model = readModel(objectAt(top, "model", ""));
    }
    return in;
}

// Doubles are written with the shortest digits that read back exactly.
using Written = nlohmann::ordered_json;
Written exactNumber(double v) {
    return Written(v);
}

Written pointText(const DataPoint& p) {
    return {exactNumber(p.x), exactNumber(p.y)};
}

Written lineText(const DataLine& l) {
    return {{"start", pointText(l.start)}, {"end", pointText(l.end)}};
}

}  // namespace

std::string programVersion() {
    return KORVANIX_VERSION;
}

std::string caseTextHash(std::string_view text) {
    // FNV-1a, 64 bits: offset basis 14695981039346656037, prime 1099511628211.
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return "fnv1a64:" + hex64(h);
}

std::string interpretationPath(const std::string& casePath) {
    std::filesystem::path p(casePath);
    if (p.extension() == ".case") {
        p.replace_extension();
    }
    return p.string() + ".interpretation.json";
}

std::string interpretationText(const Interpretation& in) {
    Written top = Written::object();
    top["format"] = kInterpretationFormat;
    top["version"] = kInterpretationVersion;
    top["program"] = in.program;
    top["caseHash"] = in.caseHash;
    top["derivativeSpacing"] = exactNumber(in.derivativeSpacing);
    if (in.semilog) {
        const SemilogPick& s = *in.semilog;
        top["semilog"] = {{"plot", s.superposition ? "superposition" : "semilog"},
                          {"line",
                           {{"start", {exactNumber(s.startTime), exactNumber(s.startOrdinate)}},
                            {"end", {exactNumber(s.endTime), exactNumber(s.endOrdinate)}}}}};
        if (s.window) {
            top["semilog"]["window"] = {exactNumber(s.window->first),
                                        exactNumber(s.window->second)};
        }
    }
    if (in.typeCurve) {
        const TypeCurvePick& t = *in.typeCurve;
        Written tc = {{"family", t.family},
                      {"shift", {exactNumber(t.shiftX), exactNumber(t.shiftY)}}};
        if (t.curve > 0) {
            tc["curve"] = t.curve;
        }
        if (t.matchX && t.matchY) {
            tc["matchPoint"] = {exactNumber(*t.matchX), exactNumber(*t.matchY)};
        }
        top["typeCurve"] = tc;
    }
    if (in.storage) {
        const StoragePick& s = *in.storage;
        Written storage = Written::object();
        if (s.endOfStorage) {
            storage["endOfStorage"] = pointText(*s.endOfStorage);
        }
        if (s.startOfTransient) {
            storage["startOfTransient"] = pointText(*s.startOfTransient);
        }
        if (s.halfSlope) {
            storage["halfSlope"] = lineText(*s.halfSlope);
        }
        if (s.quarterSlope) {
            storage["quarterSlope"] = lineText(*s.quarterSlope);
        }
        if (s.storagePoint) {
            storage["storagePoint"] = pointText(*s.storagePoint);
        }
        top["storage"] = storage;
    }
    if (in.linearFlow) {
        top["linearFlow"] = lineText(*in.linearFlow);
    }
    if (in.bilinearFlow) {
        top["bilinearFlow"] = lineText(*in.bilinearFlow);
    }
    if (in.cartesian) {
        const CartesianPick& c = *in.cartesian;
        Written cartesian = Written::object();
        if (c.endOfTransient) {
            cartesian["endOfTransient"] = pointText(*c.endOfTransient);
        }
        if (c.startPss) {
            cartesian["startPss"] = pointText(*c.startPss);
        }
        if (c.pssLine) {
            cartesian["pssLine"] = lineText(*c.pssLine);
        }
        top["cartesian"] = cartesian;
    }
    if (in.model) {
        const ModelPick& m = *in.model;
        Written model = {{"well", m.well}, {"reservoir", m.reservoir}, {"boundary", m.boundary}};
        Written parameters = Written::object();
        for (const auto& [name, value] : m.parameters) {
            parameters[name] = exactNumber(value);
        }
        model["parameters"] = parameters;
        model["free"] = m.free;
        model["target"] = m.target;
        if (m.window) {
            model["window"] = {exactNumber(m.window->first), exactNumber(m.window->second)};
        }
        model["excluded"] = m.excluded;
        if (m.fit) {
            Written intervals = Written::object();
            for (const auto& [name, range] : m.fit->intervals) {
                intervals[name] = {exactNumber(range.first), exactNumber(range.second)};
            }
            model["fit"] = {{"intervals", intervals},
                            {"rms", exactNumber(m.fit->rms)},
                            {"points", m.fit->points},
                            {"converged", m.fit->converged},
                            {"stop", m.fit->stop}};
        }
        top["model"] = model;
    }
    return top.dump(2) + "\n";
}

Result<Interpretation> parseInterpretation(std::string_view text, const std::string& name) {
    const json top = json::parse(text.begin(), text.end(), nullptr, false);
    if (top.is_discarded()) {
        return Result<Interpretation>::failure(
            fileRefusal(name, "The interpretation file is not valid JSON."));
    }
    try {
        return Result<Interpretation>::success(readTop(top));
    } catch (const Refusal& r) {
        return Result<Interpretation>::failure(
            fileRefusal(name, "The interpretation file is refused: " + r.what + "."));
    } catch (const json::exception&) {
        return Result<Interpretation>::failure(
            fileRefusal(name, "The interpretation file is refused: a value has the wrong type."));
    }
}

std::optional<Result<Interpretation>> readInterpretationFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result<Interpretation>::failure(
            fileRefusal(path, "The interpretation file could not be read."));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return Result<Interpretation>::failure(
            fileRefusal(path, "The interpretation file could not be read."));
    }
    return parseInterpretation(text.str(), path);
}

Status writeInterpretationFile(const std::string& path, const Interpretation& interpretation) {
    const std::string tmp = path + ".saving-" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << interpretationText(interpretation);
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return statusError("Could not save " + path);
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return statusError("Could not save " + path + ": " + ec.message());
    }
    return statusOk();
}
