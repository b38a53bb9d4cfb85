// The type-curve reader on any bytes, as each of the three files: it accepts or refuses, never
// crashes; a refusal names the file and a line from 1; an accepted file holds the blocks its
// group size asks for, none longer than kMaxCurvePoints, with finite points, and the pass hands
// over each point once, with the point before it.

#include <cmath>
#include <string>

#include "fuzz/fuzz_support.h"
#include "typecurve/typecurve_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::asFile(fuzz::bytes(data, size));
    for (TypeCurveFile kind :
         {TypeCurveFile::OneType, TypeCurveFile::TwoType, TypeCurveFile::FrcType}) {
        int handed = 0;
        bool chained = true;
        CurvePoint last;
        const auto pass = passTypeCurveFile(path, kind, [&](const CurvePassPoint& p) {
            ++handed;
            chained =
                chained && (p.index == 1 || (p.previous.x == last.x && p.previous.y == last.y));
            last = p.point;
        });
        const auto set = loadTypeCurveFile(path, kind);
        KX_PROMISE(pass.ok() == set.ok(), "the pass and the load agree");
        if (!set) {
            const std::string& e = set.error();
            const auto at = e.find("Type-curve file, line ");
            KX_PROMISE(at != std::string::npos && std::atoll(e.c_str() + at + 22) >= 1,
                       "a refusal names a line from 1");
            KX_PROMISE(e.ends_with("\n" + path), "a refusal names the file");
            continue;
        }
        KX_PROMISE(chained, "each point comes with the point before it");
        const TypeCurveSet& s = set.value();
        KX_PROMISE(static_cast<int>(s.curves.size()) == typeCurveBlockCount(kind, s.groupSize),
                   "every block the group size asks for is read");
        int points = 0;
        for (std::size_t i = 0; i < s.curves.size(); ++i) {
            KX_PROMISE(s.curves[i].number == static_cast<int>(i) + 1, "blocks are numbered");
            KX_PROMISE(s.curves[i].points.size() <= kMaxCurvePoints, "a block fits its limit");
            for (const CurvePoint& p : s.curves[i].points) {
                KX_PROMISE(std::isfinite(p.x) && std::isfinite(p.y), "points are finite");
            }
            points += static_cast<int>(s.curves[i].points.size());
        }
        KX_PROMISE(points == handed, "the pass hands over every point once");
    }
    return 0;
}
