#include "typecurve/typecurve_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class Tokens {
  public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token, or an empty view at the end of the text.
    std::string_view next() {
        while (pos_ < text_.size() && isSeparator(text_[pos_])) {
            if (text_[pos_] == '\n') {
                ++line_;
            }
            ++pos_;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && !isSeparator(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }
    int line() const { return line_; }

  private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// A whole token as a finite decimal number (period as the point, optional sign and exponent).
std::optional<double> parseNumber(std::string_view token) {
    // One sign at most: from_chars takes a minus but not a plus, so "+-1" must not get through.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
        if (!token.empty() && token.front() == '-') {
            return std::nullopt;
        }
    }
    if (token.empty() || !(std::isdigit(static_cast<unsigned char>(token.front())) ||
                           token.front() == '.' || token.front() == '-')) {
        return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::string quoted(std::string_view token) {
    if (token.empty()) {
        return "the end of the file";
    }
    constexpr size_t kShown = 40;
    std::string s;
    s.reserve(kShown + 5);
    s.push_back('"');
    s.append(token.substr(0, kShown));
    if (token.size() > kShown) {
        s.append("...");
    }
    s.push_back('"');
    return s;
}

class Pass {
  public:
    Pass(const std::filesystem::path& path, std::string_view text)
        : name_(path.string()), tokens_(text) {}

    Result<CurvePassSummary> run(TypeCurveFile kind, const CurvePointHandler& onPoint) {
        CurvePassSummary summary;
        int n = 0;
        if (!count("the number of curves", 0, std::numeric_limits<std::int16_t>::max(), n)) {
            return fail();
        }
        summary.groupSize = n;
        const int blocks = typeCurveBlockCount(kind, n);
        for (int curve = 1; curve <= blocks; ++curve) {
            int m = 0;
            if (!count("the point count of curve " + std::to_string(curve), 0, kMaxCurvePoints,
                       m)) {
                return fail();
            }
            CurvePassPoint p;
            p.groupSize = n;
            p.curve = curve;
            for (int k = 1; k <= m; ++k) {
                const std::string where =
                    " of point " + std::to_string(k) + " of curve " + std::to_string(curve);
                CurvePoint pt;
                if (!number("the x value" + where, pt.x) || !number("the y value" + where, pt.y)) {
                    return fail();
                }
                p.index = k;
                p.previous = p.point;
                p.point = pt;
                if (onPoint) {
                    onPoint(p);
                }
            }
            summary.curves = curve;
        }
        return Result<CurvePassSummary>::success(summary);
    }

  private:
    bool number(const std::string& what, double& out) {
        const std::string_view token = tokens_.next();
        const std::optional<double> v = parseNumber(token);
        if (!v) {
            error_ = "expected " + what + ", found " + quoted(token);
            return false;
        }
        out = *v;
        return true;
    }

    // A whole number from lo to hi; counts in these files are 16-bit integers.
    bool count(const std::string& what, int lo, int hi, int& out) {
        const std::string_view token = tokens_.next();
        const std::optional<double> v = parseNumber(token);
        const std::string expected = "expected " + what + " (a whole number from " +
                                     std::to_string(lo) + " to " + std::to_string(hi) +
                                     "), found " + quoted(token);
        if (!v || *v != std::floor(*v) || *v < lo || *v > hi) {
            error_ = expected;
            return false;
        }
        out = int(*v);
        return true;
    }

    Result<CurvePassSummary> fail() const {
        return Result<CurvePassSummary>::failure(fileRefusal(
            name_, "Type-curve file, line " + std::to_string(tokens_.line()) + ": " + error_));
    }

    std::string name_;
    Tokens tokens_;
    std::string error_;
};

}  // namespace

int typeCurveBlockCount(TypeCurveFile kind, int groupSize) {
    return kind == TypeCurveFile::TwoType ? groupSize : 2 * groupSize;
}

std::vector<std::filesystem::path> typeCurveFolders(const std::filesystem::path& startDir,
                                                    const std::filesystem::path& programDir) {
    std::vector<std::filesystem::path> folders;
    const auto add = [&](const std::filesystem::path& dir) {
        if (!dir.empty() && std::find(folders.begin(), folders.end(), dir) == folders.end()) {
            folders.push_back(dir);
        }
    };
    add(startDir);
    add(programDir);
    if (!programDir.empty()) {
        // An installed program keeps its data in <prefix>/share/korvanix beside <prefix>/bin.
        add((programDir / ".." / "share" / "korvanix").lexically_normal());
    }
    return folders;
}

std::optional<std::filesystem::path> findTypeCurveFile(TypeCurveFile kind,
                                                       const std::filesystem::path& startDir,
                                                       const std::filesystem::path& programDir) {
    const std::filesystem::path name{std::string(typeCurveFileName(kind))};
    for (const std::filesystem::path& dir : typeCurveFolders(startDir, programDir)) {
        std::error_code ec;
        const std::filesystem::path candidate = dir / name;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

Result<CurvePassSummary> passTypeCurveFile(const std::filesystem::path& path, TypeCurveFile kind,
                                           const CurvePointHandler& onPoint) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return Result<CurvePassSummary>::failure(
            fileRefusal(path.string(), "The type-curve file is a folder, not a file."));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Result<CurvePassSummary>::failure(
            fileRefusal(path.string(), "The type-curve file cannot be opened."));
    }
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit);
    }
    if (in.bad()) {
        return Result<CurvePassSummary>::failure(
            fileRefusal(path.string(), "The type-curve file cannot be read."));
    }
    Pass pass(path, text);
    return pass.run(kind, onPoint);
}

Result<CurvePassSummary> passTypeCurves(TypeCurveFile kind, const std::filesystem::path& startDir,
                                        const std::filesystem::path& programDir,
                                        const CurvePointHandler& onPoint) {
    const std::optional<std::filesystem::path> path = findTypeCurveFile(kind, startDir, programDir);
    if (!path) {
        const std::vector<std::filesystem::path> folders = typeCurveFolders(startDir, programDir);
        std::string where;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            where += i == 0 ? "" : (i + 1 == folders.size() ? " or " : ", ");
            where += folders[i].string();
        }
        return Result<CurvePassSummary>::failure("Type-curve file " +
                                                 std::string(typeCurveFileName(kind)) +
                                                 " was not found in " + where + ".");
    }
    return passTypeCurveFile(*path, kind, onPoint);
}

Result<TypeCurveSet> loadTypeCurveFile(const std::filesystem::path& path, TypeCurveFile kind) {
    TypeCurveSet set;
    const Result<CurvePassSummary> r = passTypeCurveFile(path, kind, [&](const CurvePassPoint& p) {
        if (p.index == 1) {
            set.curves.push_back({p.curve, {}});
        }
        set.curves.back().points.push_back(p.point);
    });
    if (!r) {
        return Result<TypeCurveSet>::failure(r.error());
    }
    set.groupSize = r.value().groupSize;
    // Empty blocks still hold their number.
    std::vector<TypeCurve> all(r.value().curves);
    for (int i = 0; i < int(all.size()); ++i) {
        all[i].number = i + 1;
    }
    for (TypeCurve& c : set.curves) {
        all[c.number - 1] = std::move(c);
    }
    set.curves = std::move(all);
    return Result<TypeCurveSet>::success(std::move(set));
}
