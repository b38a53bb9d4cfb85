#include "case/numbers.h"

// Placeholder until the number conversions land.
double numericValue(std::string_view) {
    return 0;
}
std::string formatPicture(double, std::string_view) {
    return {};
}
std::string numberText(double) {
    return {};
}
