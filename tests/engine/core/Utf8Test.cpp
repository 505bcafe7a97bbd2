/*
 * Checks two text edits that work on whole UTF-8 characters rather than bytes. AppendClean adds
 * text up to a character limit and leaves out control characters and ill-formed sequences.
 * DropLast takes one character off the end, or a single byte where the tail is ill-formed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

using engine::Utf8;

namespace {

TEST(Utf8Test, AppendCleanKeepsWellFormedCharactersUpToTheLimit) {
    const struct {
        const char* name;
        std::string start, text;
        // Limits the characters in the whole result, including those already in start: "ab" plus
        // "cde" with a limit of 4 gives "abcd".
        std::size_t max;
        std::string want;
        // False when the limit kept a character out. Dropping bad bytes or controls does not make
        // it false, as "a", a stray byte and "b" show.
        bool all;
    } cases[] = {
        {"ascii", "", "Anna", 24, "Anna", true},
        {"two, three and four bytes", "", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x9E", 24,
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x9E", true},
        {"cut by characters, not bytes", "", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", false},
        {"counts what is there", "ab", "cde", 4, "abcd", false},
        {"stray continuation byte", "",
         "a\x80"
         "b",
         24, "ab", true},
        {"truncated sequence at the end", "", "a\xE2\x82", 24, "a", true},
        {"overlong slash", "",
         "\xC0\xAF"
         "x",
         24, "x", true},
        {"surrogate", "",
         "\xED\xA0\x80"
         "x",
         24, "x", true},
        {"past U+10FFFF", "",
         "\xF4\x90\x80\x80"
         "x",
         24, "x", true},
        {"controls: newline, tab, DEL, C1", "",
         "a\nb\tc\x7F"
         "d\xC2\x85"
         "e",
         24, "abcde", true},
        {"nothing fits", "abc", "d", 3, "abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = c.start;
        EXPECT_EQ(Utf8::AppendClean(out, c.text, c.max), c.all);
        EXPECT_EQ(out, c.want);
    }
}

TEST(Utf8Test, DropLastRemovesOneWholeCharacter) {
    const struct {
        std::string text, want;
    } cases[] = {
        {"ab", "a"},
        {"a\xC3\xA9", "a"},
        {"a\xF0\x9F\x93\x9E", "a"},
        {"\xE2\x82\xAC", ""},
        // An ill-formed tail goes a byte at a time.
        {"a\x80", "a"},
        {"a\xE2\x82", "a\xE2"},
    };
    for (const auto& c : cases) {
        std::string out = c.text;
        // Removing one byte of an ill-formed tail counts as success too; just the empty string
        // gives false.
        EXPECT_TRUE(Utf8::DropLast(out));
        EXPECT_EQ(out, c.want);
    }
    std::string empty;
    EXPECT_FALSE(Utf8::DropLast(empty));
}

}  // namespace
