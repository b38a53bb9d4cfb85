// The headless command on any arguments: an exit status of 0, 1 or 2, the usage with every
// status 2, no NaN or inf among the results, and no file touched outside its scratch folder.
// The input is the argument list, the arguments separated by zero bytes; a lone byte of 0x80 or
// more stands for a word of the command (a command, an option, a file of the folder or a value),
// so that runs reach past the parsing, and two such bytes for any word of a list longer than 128. A
// '/' in an argument becomes '_': every name stays in the scratch folder, which holds the example
// cases and gauge file and is refilled after each input. Images are not drawn (that needs the
// screens' painting); their names are checked.

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

int writePlotImage(CaseRecord&, PlotKind, const std::string& path, std::ostream&,
                   std::optional<std::pair<double, double>>) {
    KX_PROMISE(!path.empty() && path.find('/') == std::string::npos,
               "an image is written in the scratch folder");
    return kExitOk;
}

int writeCaseReport(const CaseRecord&, const Interpretation&, const std::string&,
                    const std::string& path, std::ostream&) {
    KX_PROMISE(!path.empty() && path.find('/') == std::string::npos,
               "a report is written in the scratch folder");
    return kExitOk;
}

namespace {

const char* const kWords[] = {"import",
                              "prepare",
                              "semilog",
                              "match",
                              "pvt",
                              "skin",
                              "model",
                              "plot",
                              "report",
                              "fit",
                              "deconvolve",
                              "help",
                              "--help",
                              "-h",
                              "--case",
                              "--out",
                              "--minutes",
                              "--origin",
                              "--thinning",
                              "--allow-time-back",
                              "--spacing",
                              "--superposition",
                              "--window",
                              "--linear",
                              "--json",
                              "--family",
                              "--curve",
                              "--point",
                              "--data",
                              "--api",
                              "--gas-gravity",
                              "--temperature",
                              "--pressure",
                              "--porosity",
                              "--swc",
                              "--gor",
                              "--bubble-point",
                              "--salinity",
                              "--water-gravity",
                              "--wor",
                              "--total-skin",
                              "--rw",
                              "--kv-kh",
                              "--angle",
                              "--net-pay",
                              "--penetrated",
                              "--completed",
                              "--perforated",
                              "--perf-length",
                              "--perf-radius",
                              "--density",
                              "--phasing",
                              "--well",
                              "--reservoir",
                              "--boundary",
                              "--set",
                              "--stehfest",
                              "--talbot",
                              "--csv",
                              "--loglog",
                              "--semilog",
                              "--cartesian",
                              "--free",
                              "--target",
                              "--starts",
                              "--save",
                              "--results",
                              "--periods",
                              "--weight",
                              "--fit-pi",
                              "--rate",
                              "history",
                              "loglog",
                              "k,skin,C",
                              "k,skin,C,pi",
                              "k,omega,lambda",
                              "2,5",
                              "1,2,3,4,5",
                              "multirate_flowing_test.case",
                              "out.pdf",
                              "oil_buildup.case",
                              "fractured_drawdown.case",
                              "gas_drawdown_pseudopressure.case",
                              "three_rate_drawdown.case",
                              "oil_buildup_gauge.txt",
                              "out.case",
                              "out.png",
                              "out.svg",
                              "out.csv",
                              "missing.case",
                              "0",
                              "1",
                              "2",
                              "3",
                              "-1",
                              "0.5",
                              "0.2",
                              "10",
                              "100",
                              "1000",
                              "1e300",
                              "1e-300",
                              "72",
                              "2600",
                              "log",
                              "every",
                              "2024-03-01T12:00:00",
                              "vertical",
                              "uniform-flux",
                              "infinite-conductivity",
                              "finite-conductivity",
                              "homogeneous",
                              "dual-porosity-pss",
                              "dual-porosity-slab",
                              "infinite",
                              "fault",
                              "closed-circle",
                              "closed-rectangle",
                              "k=10,skin=2,C=0.01",
                              "k=10",
                              "skin=-7",
                              "C=1e-9",
                              "k=1e-300",
                              "12",
                              "4",
                              "20",
                              "45",
                              "90",
                              "180"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kFixtures[] = {
    "oil_buildup.case",         "fractured_drawdown.case",     "gas_drawdown_pseudopressure.case",
    "three_rate_drawdown.case", "multirate_flowing_test.case", "oil_buildup_gauge.txt"};

// The scratch folder, the current folder of the process while the command runs (libFuzzer's own
// folders may be relative to the one it was started in).
const fs::path& folder() {
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("kx_fuzz_cli_" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder(), ec);
        });
        return p;
    }();
    return path;
}

// The examples as the source tree held them when the run started, read once.
const std::vector<std::pair<std::string, std::string>>& examples() {
    static const auto files = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const char* name : kFixtures) {
            std::ifstream in(fs::path(KX_EXAMPLES_DIR) / name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            KX_PROMISE(in.is_open() && !text.str().empty(), "an example is read");
            out.emplace_back(name, text.str());
        }
        return out;
    }();
    return files;
}

// Only the examples, as they were.
void refill() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec)) {
        fs::remove_all(entry.path(), ec);
    }
    for (const auto& [name, text] : examples()) {
        std::ofstream out(folder() / name, std::ios::binary);
        out << text;
        KX_PROMISE(out.good(), "an example is written");
    }
}

bool hasWord(const std::string& text, std::string_view word) {
    std::string lower(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 1)) {
        const auto letter = [&](std::size_t i) {
            return std::isalpha(static_cast<unsigned char>(lower[i])) != 0;
        };
        if ((at == 0 || !letter(at - 1)) &&
            (at + word.size() >= lower.size() || !letter(at + word.size()))) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    refill();
    std::vector<std::string> args;
    std::string arg;
    const auto finish = [&] {
        const auto high = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(arg[i])) - 0x80;
        };
        if (arg.size() == 1 && high(0) < 0x80) {
            arg = kWords[high(0) % kWordCount];
        } else if (arg.size() == 2 && high(0) < 0x80 && high(1) < 0x80) {
            arg = kWords[(high(0) * 0x80 + high(1)) % kWordCount];
        }
        args.push_back(arg);
        arg.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            finish();
        } else {
            arg += data[i] == '/' ? '_' : static_cast<char>(data[i]);
        }
    }
    if (size > 0) {
        finish();
    }
    if (args.size() > 24) {
        return 0;
    }
    std::ostringstream out;
    std::ostringstream err;
    const fs::path started = fs::current_path();
    fs::current_path(folder());
    const int status = runCli(args, out, err);
    fs::current_path(started);
    KX_PROMISE(status == kExitOk || status == kExitRefused || status == kExitUsage,
               "the exit status is 0, 1 or 2");
    if (status == kExitUsage) {
        KX_PROMISE(err.str().find("usage:") != std::string::npos,
                   "bad arguments get the usage line");
    }
    if (status != kExitOk) {
        KX_PROMISE(!err.str().empty(), "a failure says why");
    } else {
        KX_PROMISE(!hasWord(out.str(), "nan") && !hasWord(out.str(), "inf") &&
                       !hasWord(out.str(), "infinity"),
                   "no NaN or inf among the results");
    }
    return 0;
}
