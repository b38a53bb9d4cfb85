// korvanix-cli deconvolve: the constant-rate response of a whole multirate test.

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/case_open.h"
#include "case/case_record.h"
#include "case/numbers.h"
#include "cli/cli.h"
#include "deconv/deconvolution.h"

namespace {

struct Bad {
    std::string reason;
};

std::string exact(double v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

double numberOf(const std::string& option, const std::string& text) {
    double v = 0;
    if (!parseListNumber(text, v) || !std::isfinite(v)) {
        throw Bad{option + ": not a number: " + text};
    }
    return v;
}

std::vector<int> periodList(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const double v = numberOf("--periods", item);
        if (v != std::floor(v) || v < 1 || v > kMaxRates + 1) {
            throw Bad{"--periods takes period numbers from 1, separated by commas"};
        }
        out.push_back(static_cast<int>(v));
    }
    if (out.empty()) {
        throw Bad{"--periods takes period numbers from 1, separated by commas"};
    }
    return out;
}

std::string csvOf(const DeconvolutionResult& d) {
    std::string s = "time,dp,derivative\n";
    for (std::size_t j = 0; j < d.time.size(); ++j) {
        s += exact(d.time[j]) + "," + exact(d.dp[j]) + "," + exact(d.derivative[j]) + "\n";
    }
    return s;
}

std::string jsonOf(const DeconvolutionResult& d) {
    std::string s = "{\n";
    s += "  \"pi\": " + exact(d.pi) + ",\n";
    s += "  \"piFitted\": " + std::string(d.piFitted ? "true" : "false") + ",\n";
    s += "  \"rms\": " + exact(d.rms) + ",\n";
    s += "  \"iterations\": " + std::to_string(d.iterations) + ",\n";
    s += "  \"converged\": " + std::string(d.converged ? "true" : "false") + ",\n";
    s += "  \"stop\": \"" + deconvolutionStopName(d.stop) + "\",\n";
    s += "  \"weight\": " + exact(d.weight) + ",\n";
    s += "  \"points\": " + std::to_string(d.points) + ",\n";
    s += "  \"referenceRate\": " + exact(d.referenceRate) + ",\n";
    s += "  \"rates\": [";
    for (std::size_t j = 0; j < d.rates.size(); ++j) {
        s += (j ? ", " : "") + exact(d.rates[j]);
    }
    s += "],\n  \"nodes\": [\n";
    for (std::size_t j = 0; j < d.time.size(); ++j) {
        s += "    {\"time\": " + exact(d.time[j]) + ", \"dp\": " + exact(d.dp[j]) +
             ", \"derivative\": " + exact(d.derivative[j]) + "}" +
             (j + 1 < d.time.size() ? ",\n" : "\n");
    }
    s += "  ]\n}\n";
    return s;
}

}  // namespace

int deconvolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file, csv;
    DeconvolutionOptions options;
    bool json = false, haveCsv = false, havePeriods = false, haveWeight = false;
    try {
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) {
                    throw Bad{a + " needs 1 value(s)"};
                }
                return args[++i];
            };
            auto once = [&](bool& seen) {
                if (seen) {
                    throw Bad{a + " given twice"};
                }
                seen = true;
            };
            if (a == "--periods") {
                once(havePeriods);
                options.periods = periodList(value());
            } else if (a == "--weight") {
                once(haveWeight);
                const double w = numberOf(a, value());
                if (!(w > 0)) {
                    throw Bad{"--weight must be above 0"};
                }
                options.weight = w;
            } else if (a == "--fit-pi") {
                if (options.fitPi) {
                    throw Bad{a + " given twice"};
                }
                options.fitPi = true;
            } else if (a == "--csv") {
                once(haveCsv);
                csv = value();
            } else if (a == "--json") {
                if (json) {
                    throw Bad{a + " given twice"};
                }
                json = true;
            } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
                throw Bad{"unknown option " + a};
            } else if (file.empty()) {
                file = a;
            } else {
                throw Bad{"unexpected argument " + a};
            }
        }
        if (file.empty()) {
            throw Bad{"a file name is missing"};
        }
    } catch (const Bad& b) {
        err << "korvanix-cli deconvolve: " << b.reason << "\n"
            << "usage: korvanix-cli " << kDeconvolveUsage << "\n";
        return kExitUsage;
    }

    auto read = readCaseFile(file);
    if (!read) {
        err << read.error() << "\n";
        return kExitRefused;
    }
    if (!read.value().warning.empty()) {
        err << read.value().warning << "\n";
    }
    if (const std::string note = keptPointsNote(read.value(), file); !note.empty()) {
        err << note << "\n";
    }
    CaseRecord r;
    openCaseContents(r, read.value());
    const auto d = deconvolve(r, options);
    if (!d) {
        err << d.error() << "\n";
        return kExitRefused;
    }
    const DeconvolutionResult& v = d.value();
    if (json) {
        out << jsonOf(v);
    } else if (!haveCsv) {
        out << csvOf(v);
    } else {
        out << "Deconvolved " << v.points << " points onto " << v.time.size() << " nodes: RMS "
            << exact(v.rms) << ", pi " << exact(v.pi) << (v.piFitted ? " (fitted)" : " (given)")
            << ", " << v.iterations << " iterations, " << deconvolutionStopName(v.stop) << ".\n";
    }
    if (!v.converged) {
        err << "The deconvolution did not converge (" << deconvolutionStopName(v.stop) << ").\n";
        return kExitRefused;
    }
    if (haveCsv) {
        std::ofstream f(csv, std::ios::binary | std::ios::trunc);
        f << csvOf(v);
        f.close();
        if (!f) {
            err << "The file could not be written.\n" << csv << "\n";
            return kExitRefused;
        }
    }
    return kExitOk;
}
