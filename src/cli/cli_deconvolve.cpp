// korvanix-cli deconvolve: the constant-rate response of a whole multirate test.

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case/case_record.h"
#include "cli/cli.h"
#include "cli/cli_command.h"
#include "deconv/deconvolution.h"

namespace cli {

namespace {

double numberOf(const std::string& option, const std::string& text) {
    const double v = number(option, text);
    if (!std::isfinite(v)) {
        throw UsageError{option + ": not a number: " + text};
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
            throw UsageError{"--periods takes period numbers from 1, separated by commas"};
        }
        out.push_back(static_cast<int>(v));
    }
    if (out.empty()) {
        throw UsageError{"--periods takes period numbers from 1, separated by commas"};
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

const char* const kDeconvolveHelp =
    "Turns a whole multirate test into the pressure response to one constant rate over the\n"
    "total test time, and prints time,dp,derivative at the nodes (ten a log cycle).\n"
    "  --periods    only these periods' pressures, numbered from 1 (2,5); one period alone\n"
    "               holds the rates as recorded\n"
    "  --weight     the smoothing weight in psi (by default from the data's noise)\n"
    "  --fit-pi     fits the initial pressure\n"
    "  --rate       the rate the response is scaled to, in the case's rate unit (STB/D, or\n"
    "               Mscf/D for gas); by default the last non-zero rate\n"
    "  --csv        writes the nodes into OUT and prints a summary line\n"
    "  --json       one object: pi, piFitted, rms, iterations, converged, stop, weight,\n"
    "               points, referenceRate, rates, nodes\n"
    "A search that does not converge prints what it reached, writes no --csv and exits with 1.\n";

int deconvolveCommand(const Parsed& p, std::ostream& out, std::ostream& err) {
    DeconvolutionOptions options;
    if (p.has("--periods")) {
        options.periods = periodList(p.values("--periods").front());
    }
    if (p.has("--weight")) {
        const double w = numberOf("--weight", p.values("--weight").front());
        if (!(w > 0)) {
            throw UsageError{"--weight must be above 0"};
        }
        options.weight = w;
    }
    if (p.has("--rate")) {
        const double q = numberOf("--rate", p.values("--rate").front());
        if (!(q > 0)) {
            throw UsageError{"--rate must be above 0"};
        }
        options.referenceRate = q;
    }
    options.fitPi = p.has("--fit-pi");
    const bool json = p.has("--json");
    const bool haveCsv = p.has("--csv");
    CaseRecord r = openCase(p.files.front(), err);
    const auto d = deconvolve(r, options);
    if (!d) {
        throw Refusal{d.error()};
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
        const std::string& csv = p.values("--csv").front();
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

}  // namespace cli
