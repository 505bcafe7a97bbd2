/*
 * Decodes UTF-8 strictly, one character at a time, and edits text on top of that. Decode is the
 * single judge of what is well formed: CharLength, AppendClean and DropLast rely on its length
 * result, and Count steps through text by way of CharLength. A zero length means no valid
 * character starts here, so the loops skip one byte and try again, which guarantees progress on
 * damaged input.
 */
#include "engine/core/Utf8.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Expects a successfully decoded value, so AppendClean tests the length before calling it.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The character at the start of `text` and its length; length 0 when it is ill-formed.
std::size_t Decode(std::string_view text, char32_t& value) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        value = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(c))
            return 0;
        value = value << 6 | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not characters.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

}  // namespace

std::size_t Utf8::CharLength(std::string_view text) {
    char32_t value = 0;
    return Decode(text, value);
}

std::size_t Utf8::Count(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        const std::size_t length = CharLength(text);
        text.remove_prefix(length == 0 ? 1 : length);
        ++count;
    }
    return count;
}

bool Utf8::AppendClean(std::string& out, std::string_view text, std::size_t maxChars) {
    // Text already in out uses up the limit. Reaching it only matters when another clean character
    // arrives, so trailing control characters or bad bytes still give true. On false, the
    // characters appended so far stay.
    std::size_t count = Count(out);
    while (!text.empty()) {
        char32_t value = 0;
        const std::size_t length = Decode(text, value);
        if (length == 0 || IsControl(value)) {
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        if (count >= maxChars)
            return false;
        out.append(text.substr(0, length));
        text.remove_prefix(length);
        ++count;
    }
    return true;
}

bool Utf8::DropLast(std::string& out) {
    if (out.empty())
        return false;
    // Back over the continuation bytes to a lead byte that starts a character running to the end.
    for (std::size_t back = 1; back <= 4 && back <= out.size(); ++back) {
        const std::size_t at = out.size() - back;
        if (IsContinuation(static_cast<unsigned char>(out[at])))
            continue;
        // The length must reach exactly to the end: C3 A9 is erased whole, but in "a" followed by
        // a stray 80 the "a" has length 1, not 2, so only the stray byte goes.
        if (CharLength(std::string_view(out).substr(at)) == back) {
            out.erase(at);
            return true;
        }
        break;
    }
    out.pop_back();
    return true;
}

}  // namespace engine
