#include "cli/cli.h"

#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_command.h"

namespace {

using namespace cli;

// One row per command: the name, the handler (cli_<name>.cpp), the usage line, the options with
// how many values each takes, how many file names it takes, and what `<name> --help` adds to the
// usage line (or nullptr). The usage, the help and the dispatch all come from this table, so a
// new command is its row here and its handler in a file of its own, declared in cli_command.h.
// A part that needs Qt goes in a file not named cli_*.cpp (as plot_command.cpp), since the fuzz
// target builds the cli*.cpp files without Qt.
struct Command {
    const char* name;
    Handler handler;
    const char* usage;
    std::map<std::string, int> options;
    int positionals;
    const char* help = nullptr;
};

const Command kCommands[] = {
    {"import",
     importCommand,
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
     prepareCommand,
     "prepare CASE [--spacing L] [--superposition]",
     {{"--spacing", 1}, {"--superposition", 0}},
     1},
    {"semilog",
     semilogCommand,
     "semilog CASE --window T1 T2 [--superposition] [--linear T1 T2] [--json] [--save]",
     {{"--window", 2}, {"--superposition", 0}, {"--linear", 2}, {"--json", 0}, {"--save", 0}},
     1},
    {"match",
     matchCommand,
     "match CASE --family 1|2|3 --curve N --point TG PD --data TE DP [--save]",
     {{"--family", 1}, {"--curve", 1}, {"--point", 2}, {"--data", 2}, {"--save", 0}},
     1},
    {"pvt",
     pvtCommand,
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
     skinCommand,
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
     modelCommand,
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
     1,
     kModelHelp},
    {"fit",
     fitCommand,
     "fit CASE [--well W] [--reservoir R] [--boundary B] [--set k=K,skin=S,C=C,NAME=V...] "
     "--free k,skin,C[,pi,NAME...] [--window T1 T2] [--target history|loglog] [--starts N] "
     "[--json] [--out OUT.case] [--save]",
     {{"--save", 0},
      {"--well", 1},
      {"--reservoir", 1},
      {"--boundary", 1},
      {"--set", 1},
      {"--free", 1},
      {"--window", 2},
      {"--target", 1},
      {"--starts", 1},
      {"--json", 0},
      {"--out", 1}},
     1,
     kFitHelp},
    {"report", reportCommand, "report CASE --out REPORT.pdf", {{"--out", 1}}, 1},
    {"deconvolve",
     deconvolveCommand,
     "deconvolve CASE [--periods LIST] [--weight W] [--fit-pi] [--rate Q] [--csv OUT] [--json]",
     {{"--periods", 1},
      {"--weight", 1},
      {"--fit-pi", 0},
      {"--rate", 1},
      {"--csv", 1},
      {"--json", 0}},
     1,
     kDeconvolveHelp},
    {"plot",
     plotCommand,
     "plot CASE --loglog|--semilog|--cartesian OUT.png|OUT.svg [--spacing L] [--superposition] "
     "[--window T1 T2]",
     {{"--loglog", 0},
      {"--semilog", 0},
      {"--cartesian", 0},
      {"--spacing", 1},
      {"--superposition", 0},
      {"--window", 2}},
     2},
};

// Splits the arguments into files and options. For "semilog a.case --window 1 10 --json", files
// holds a.case, --window holds 1 and 10, and --json holds an empty list.
Parsed parse(const Command& c, const std::vector<std::string>& args) {
    Parsed p;
    // Starts at 1 because argument 0 is the command's name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A text such as "-5", or "--" alone, is not an option here and counts as a file name.
        if (a.size() > 2 && a.rfind("--", 0) == 0) {
            const auto it = c.options.find(a);
            if (it == c.options.end()) {
                throw UsageError{"unknown option " + a};
            }
            // Without this check the second use would silently replace the first one's values in
            // the map.
            if (p.has(a)) {
                throw UsageError{a + " given twice"};
            }
            std::vector<std::string> values;
            // Values are taken whatever they look like, so "--total-skin -2" works. Advancing i
            // here also keeps the outer loop from reading a value again as an argument.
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
            if (command->help != nullptr) {
                out << command->help;
            }
            return kExitOk;
        }
    }
    try {
        const Parsed p = parse(*command, args);
        return command->handler(p, out, err);
    } catch (const UsageError& e) {
        err << "korvanix-cli " << command->name << ": " << e.reason << "\n"
            << "usage: korvanix-cli " << command->usage << "\n";
        return kExitUsage;
    } catch (const Refusal& e) {
        err << e.message << "\n";
        return kExitRefused;
    }
}
