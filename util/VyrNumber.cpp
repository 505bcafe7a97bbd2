#include "util/VyrNumber.h"

#include <clocale>
#include <locale>

namespace {

// The separator of the C++ global locale when a program installed one, else that of the C locale (a program
// may have set only that one). Both are a point unless the program chose otherwise; this code never sets
// either.
std::string DecimalSeparator() {
    const std::locale global;
    if (global != std::locale::classic()) {
        return std::string(1, std::use_facet<std::numpunct<char>>(global).decimal_point());
    }
    const std::lconv* c = std::localeconv();
    return c && c->decimal_point && *c->decimal_point ? std::string(c->decimal_point) : std::string(".");
}

std::string TwoDigits(std::int64_t value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::string VyrNumber::FomatCoin(std::int64_t coinCount) {
    std::int64_t divisor = 0;
    const char* suffix = "";
    if (coinCount >= 1'000'000'000) {
        divisor = 1'000'000'000;
        suffix = "B";
    } else if (coinCount >= 1'000'000) {
        divisor = 1'000'000;
        suffix = "M";
    } else if (coinCount >= 1'000) {
        divisor = 1'000;
        suffix = "K";
    }
    if (divisor == 0)
        return std::to_string(coinCount);

    const std::int64_t whole = coinCount / divisor;
    // The fraction scaled to hundredths, and what is left below a hundredth (out of `divisor`). Both stay far
    // inside int64: the remainder is below 1e9, so its hundredfold is below 1e11.
    const std::int64_t scaledRest = (coinCount % divisor) * 100;
    std::int64_t hundredths = whole * 100 + scaledRest / divisor;
    const std::int64_t below = scaledRest % divisor;

    if (below == 0) {
        // Exact with at most two decimals: the shortest form.
        std::string text = std::to_string(hundredths / 100);
        if (const std::int64_t cents = hundredths % 100; cents != 0) {
            std::string digits = TwoDigits(cents);
            if (digits.back() == '0')
                digits.pop_back();
            text += DecimalSeparator() + digits;
        }
        return text + suffix;
    }
    if (2 * below > divisor || (2 * below == divisor && hundredths % 2 != 0))
        ++hundredths;
    return std::to_string(hundredths / 100) + DecimalSeparator() + TwoDigits(hundredths % 100) + suffix;
}
