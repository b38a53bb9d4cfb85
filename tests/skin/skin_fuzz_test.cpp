// The skin evaluation with every component ticked and each input in turn at an edge value: the
// components stay finite and the result lines show no NaN, infinity or endless digits.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "skin/skin_components.h"

TEST(SkinFuzz, EdgeInputsGiveFiniteComponentsAndPlainLines) {
    const double edges[] = {0, -5, 1e-300, 2.3e-308, 1e30, -1e30, 90, 1e6};
    SkinInputs sound;
    sound.st = 5;
    sound.R = 0.1;
    sound.rw = 4;
    sound.ht = 50;
    sound.theta = 30;
    sound.hp = 20;
    sound.hc = 25;
    sound.lp = 8;
    sound.rp = 0.25;
    sound.n = 4;
    sound.slantHole = sound.partialPenetration = sound.partialCompletion = sound.perforated = true;
    double SkinInputs::*fields[] = {
        &SkinInputs::st, &SkinInputs::R,  &SkinInputs::rw, &SkinInputs::ht, &SkinInputs::theta,
        &SkinInputs::hp, &SkinInputs::hc, &SkinInputs::lp, &SkinInputs::rp, &SkinInputs::n};
    const std::regex badText(R"(nan|inf|\d{22,})", std::regex::icase);
    for (int phasing = 0; phasing <= 6; ++phasing) {
        for (std::size_t f = 0; f <= std::size(fields); ++f) {
            for (double edge : edges) {
                SkinInputs in = sound;
                in.phasingOption = phasing;
                if (f < std::size(fields)) {
                    in.*fields[f] = edge;
                } else {
                    for (auto field : fields) {
                        in.*field = edge;
                    }
                }
                SCOPED_TRACE("phasing " + std::to_string(phasing) + " field " + std::to_string(f) +
                             " = " + std::to_string(edge));
                const SkinReport report = evaluateSkins(in);
                for (double v : {report.slant, report.penetration, report.completion,
                                 report.perforation.horizontal, report.perforation.wellbore,
                                 report.perforation.vertical, report.actual}) {
                    ASSERT_TRUE(std::isfinite(v));
                }
                for (const std::string& line : report.lines) {
                    ASSERT_FALSE(std::regex_search(line, badText)) << line;
                }
            }
        }
    }
}
