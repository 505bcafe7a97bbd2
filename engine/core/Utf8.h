#pragma once
// UTF-8 text one character (code point) at a time, for what a user types: only well-formed characters are
// kept (an ill-formed byte, an overlong form, a surrogate or a value past U+10FFFF is dropped), and so are
// control characters (C0, DEL, C1), which have no business in a line of typed text.
// Usage:
//   std::string name;
//   Utf8::AppendClean(name, typed, 24);   // at most 24 characters in all
//   Utf8::DropLast(name);                 // backspace

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
  public:
    Utf8() = delete;

    // The length in bytes of the well-formed character at the start of `text`; 0 when there is none.
    static std::size_t CharLength(std::string_view text);
    // Characters in `text`, counting each ill-formed byte as one.
    static std::size_t Count(std::string_view text);
    // Appends the clean characters of `text` to `out` while `out` holds fewer than `maxChars`; returns
    // whether all of them fitted.
    static bool AppendClean(std::string& out, std::string_view text, std::size_t maxChars);
    // Removes the last character of `out` (one byte when it ends in an ill-formed one); false when empty.
    static bool DropLast(std::string& out);
};

}  // namespace engine
