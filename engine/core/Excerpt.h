#pragma once
// A bounded, escaped piece of outside input for a message: control bytes and backslashes come out as \xNN
// (so one message stays one line and cannot forge another), and past `limit` bytes the text is cut and
// "... (N bytes)" says how long it was. Usage:
//   throw ArgumentError("'" + Excerpt(word) + "' is not a number");

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"

namespace engine {

inline std::string Excerpt(std::string_view text, std::size_t limit = limits::kExcerptBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
