#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/case_record.h"
#include "case/interpretation.h"
#include "case/numbers.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "kernels/plot_data.h"

namespace cli {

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
void readSpacing(CaseRecord& r, const Parsed& p) {
    if (p.has("--spacing")) {
        const double spacing = number("--spacing", p.values("--spacing").front());
        if (!(spacing > 0)) {
            throw UsageError{"--spacing must be above 0"};
        }
        r.derivSpacing = spacing;
    }
}

void prepare(CaseRecord& r, const Parsed& p) {
    r.semiMode = p.has("--superposition") ? 2 : 1;
    readSpacing(r, p);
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

}  // namespace cli
