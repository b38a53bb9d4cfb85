#include "case/gauge_numbers.h"

#include "case/case_file.h"

namespace gauge_detail {

std::string shown(std::string_view item) {
    constexpr std::size_t kShown = 40;
    std::string out(1, '"');
    out.append(item.substr(0, kShown));
    if (item.size() > kShown) {
        out.append("...");
    }
    out.push_back('"');
    return out;
}

bool fastDecimal(std::string_view s, char mark, double& value) {
    Scanned out;
    const char* end = s.data() + s.size();
    if (scanDecimal(s.data(), end, mark, out) != end) {
        return false;
    }
    value = out.value;
    return true;
}

bool parseNumber(std::string_view item, double& value) {
    return fastDecimal(item, '.', value) || parseListNumber(item, value);
}

bool parseCommaNumber(std::string_view item, double& value) {
    if (item.size() > kMaxItem || item.find('.') != std::string_view::npos) {
        return false;
    }
    char buf[kMaxItem];
    std::size_t commas = 0;
    for (std::size_t i = 0; i < item.size(); ++i) {
        buf[i] = item[i] == ',' ? '.' : item[i];
        commas += item[i] == ',' ? 1 : 0;
    }
    return commas <= 1 && parseListNumber(std::string_view(buf, item.size()), value);
}

bool looksLikeDecimalComma(std::string_view field) {
    std::size_t comma = std::string_view::npos;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ',') {
            if (comma != std::string_view::npos) {
                return false;
            }
            comma = i;
        } else if (!isDigit(c) && c != '+' && c != '-' && c != 'e' && c != 'E') {
            return false;
        }
    }
    return comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
           isDigit(field[comma - 1]) && isDigit(field[comma + 1]);
}

bool isDecimalCommaNumber(std::string_view field) {
    double v = 0;
    return looksLikeDecimalComma(field) && parseCommaNumber(field, v);
}

}  // namespace gauge_detail
