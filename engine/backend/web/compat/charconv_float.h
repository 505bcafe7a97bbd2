// Floating-point std::to_chars and std::from_chars for Emscripten's libc++, which has them for integers
// only. The browser build includes this ahead of every file (-include). Same contract as the standard's for
// the plain (no format) forms: to_chars writes the shortest text that reads back as the same value;
// from_chars takes the longest decimal number at the start (no leading blanks or '+'), leaves `value`
// unchanged on failure, and says result_out_of_range when the number does not fit.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace callsim_compat {
template <class T>
to_chars_result ToChars(char* first, char* last, T value) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(text, nullptr)) == value || std::isnan(value))
            break;
    }
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, errc()};
}

template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value) {
    // strtod also takes blanks, '+', hexadecimal and more: only what from_chars takes is handed on.
    const char* p = first;
    if (p < last && *p == '-')
        ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        last = p + 1;  // "0x1" reads as 0, as from_chars does
    const std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE || (std::isinf(static_cast<T>(parsed)) && !std::isinf(parsed)))
        return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc()};
}
}  // namespace callsim_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return callsim_compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return callsim_compat::ToChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return callsim_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return callsim_compat::FromChars(first, last, value);
}

}  // namespace std
