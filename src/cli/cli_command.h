#pragma once

// What the commands of korvanix-cli share: the parsed arguments, the two ways a command fails,
// and the readers and printers every handler uses. Each command's handler lives in its own
// cli_<name>.cpp and is declared at the end of this header; its row is in the table of cli.cpp.

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CaseRecord;
struct Interpretation;

namespace cli {

// A refused argument: the reason; the caller adds the command's usage line and exits with
// kExitUsage.
struct UsageError {
    std::string reason;
};

// A message of the screens, as they would show it; the caller exits with kExitRefused.
struct Refusal {
    std::string message;
};

// The arguments after the command's name: the file names in order and each option's values.
struct Parsed {
    std::vector<std::string> files;
    std::map<std::string, std::vector<std::string>> options;

    bool has(const std::string& o) const { return options.count(o) != 0; }
    const std::vector<std::string>& values(const std::string& o) const { return options.at(o); }
};

// A number of an option, read as the screens' lists read one; anything else is a UsageError.
double number(const std::string& option, const std::string& text);
double optionValue(const Parsed& p, const std::string& option, double fallback);
int wholeNumber(const std::string& option, const std::string& text, int low, int high);
void require(const Parsed& p, std::initializer_list<const char*> options);
void atMostOne(const Parsed& p, std::initializer_list<const char*> options);

// Open, as the input screen does it: refused files say why (the screen's input-error text);
// the file's warnings and the note on dropped points go to err.
CaseRecord openCase(const std::string& path, std::ostream& err);

// The plot data as an analysis screen sees them: the navigation's preparation with the plot kind
// asked for (the semilog plot unless --superposition) and the derivative spacing (--spacing).
void prepare(CaseRecord& r, const Parsed& p);
// Only the derivative spacing of --spacing, into the record.
void readSpacing(CaseRecord& r, const Parsed& p);

// Shortest text that reads back to the same double.
std::string exact(double v);
std::string jsonString(std::string_view s);
// A value or null (also for NaN and infinity, which JSON cannot hold).
std::string jsonNumber(std::optional<double> v);
void printLines(std::ostream& out, const std::vector<std::string>& lines);

// --save: the analysis added to NAME.interpretation.json beside the case, in the form the screens
// write; the file's other analyses are kept. A file that cannot be read is not written over.
void saveAnalysis(const std::string& casePath, const CaseRecord& r,
                  const std::function<void(Interpretation&)>& set);

// The handlers, one per row of the table in cli.cpp: each returns the exit status, or throws
// UsageError or Refusal.
using Handler = int (*)(const Parsed& p, std::ostream& out, std::ostream& err);
int importCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int prepareCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int semilogCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int matchCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int pvtCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int skinCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int modelCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int fitCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int reportCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int deconvolveCommand(const Parsed& p, std::ostream& out, std::ostream& err);
int plotCommand(const Parsed& p, std::ostream& out, std::ostream& err);

// What `model --help`, `fit --help` and `deconvolve --help` add to the usage line.
extern const char* const kModelHelp;
extern const char* const kFitHelp;
extern const char* const kDeconvolveHelp;

}  // namespace cli
