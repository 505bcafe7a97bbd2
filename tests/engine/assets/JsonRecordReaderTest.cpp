/*
 * Checks how JSON text is read over a record that already holds values, and which texts are
 * refused. Records list their fields once in Reflect, and the reader and writer both work from
 * that list. Most tests start from default settings, read a text over them, then turn the result
 * back into JSON with the writer and compare whole records, so a change to an unrelated field
 * fails too. Bad syntax, a NUL byte or a top level that isn't an object must throw, while a single
 * unsuitable member is passed over without an error.
 */
#include "engine/assets/JsonRecordReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/JsonRecordWriter.h"

namespace {

using engine::JsonRecordReader;
using engine::JsonRecordWriter;
using nlohmann::json;

enum class Position { Top = 0, Bottom = 1, Left = 2 };

struct Reward {
    std::string name = "coin";
    int amount = 1;
    void Reflect(engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("amount", amount);
    }
};

// The defaults are all non-zero and non-empty, so a field that was wrongly cleared differs from
// one that was left alone.
struct Settings {
    std::string appKey = "key";
    bool enabled = true;
    int count = 5;
    std::int64_t stamp = 7;
    float ratio = 0.5f;
    double precise = 0.25;
    Position position = Position::Bottom;
    engine::Vec2 size{1, 2};
    engine::Vec3 offset{1, 2, 3};
    engine::Color32 tint{10, 20, 30, 40};
    Reward main;
    // One element that differs from a default Reward shows whether reading keeps existing
    // elements: {"name": "heart"} at index 0 must keep the amount 2 from here, while a newly added
    // element starts from "coin" and 1.
    std::vector<Reward> rewards{Reward{"gem", 2}};
    std::vector<int> days{1, 2};

    void Reflect(engine::FieldVisitor& v) {
        v.Field("appKey", appKey);
        v.Field("enabled", enabled);
        v.Field("count", count);
        v.Field("stamp", stamp);
        v.Field("ratio", ratio);
        v.Field("precise", precise);
        v.Field("position", position);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("main", main);
        v.Field("rewards", rewards);
        v.Field("days", days);
    }
};

json Fields(Settings s) {
    return JsonRecordWriter::Write(s);
}

// The defaults with `changes` applied, for comparing whole records.
json DefaultsWith(const json& changes) {
    json expected = Fields(Settings{});
    // A merge patch merges objects key by key but replaces arrays whole, so an expected array has
    // to list its unchanged elements too, such as the final 3 in offset.
    expected.merge_patch(changes);
    return expected;
}

Settings ReadOverDefaults(const std::string& text) {
    Settings s;
    JsonRecordReader::Read(text, s);
    return s;
}

TEST(JsonRecordReaderTest, MembersSetTheirFieldsByExactName) {
    struct Case {
        const char* text;
        json expected;  // changes from the defaults
    };
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so it proves that stamp isn't read
    // through one. A short offset keeps its old third component, but a tint of three gets alpha
    // 255, not the default 40.
    const std::vector<Case> cases = {
        {R"({})", json::object()},
        {R"({"appKey": "abc", "AppKey": "x", "appkey": "y", "app_key": "z"})", {{"appKey", "abc"}}},
        {R"({"count": 9, "unknown": [1, 2], "nested": {"count": 1}})", {{"count", 9}}},
        {R"({"enabled": false, "ratio": 2, "precise": 1e-9, "count": 3.0})",
         {{"enabled", false}, {"ratio", 2.0}, {"precise", 1e-9}, {"count", 3}}},
        {R"({"stamp": 9007199254740993, "count": -2147483648})",
         {{"stamp", 9007199254740993LL}, {"count", -2147483648LL}}},
        {R"({"position": 2})", {{"position", 2}}},
        {R"({"size": [3, 4], "offset": [5, 6], "tint": [1, 2, 3]})",
         {{"size", {3.0, 4.0}}, {"offset", {5.0, 6.0, 3.0}}, {"tint", {1, 2, 3, 255}}}},
        {R"({"offset": {"y": 9}})", {{"offset", {1.0, 9.0, 3.0}}}},
        {R"({"main": {"amount": 4}})", {{"main", {{"name", "coin"}, {"amount", 4}}}}},
        {R"({"rewards": [{"name": "heart"}, {"amount": 3}, 7], "days": []})",
         {{"rewards",
           {{{"name", "heart"}, {"amount", 2}}, {{"name", "coin"}, {"amount", 3}}, Fields({}).at("main")}},
          {"days", json::array()}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(ReadOverDefaults(c.text)), DefaultsWith(c.expected)) << c.text;
}

TEST(JsonRecordReaderTest, MembersOfTheWrongKindLeaveTheirFields) {
    // Several values sit just past a limit: 2147483648 is one above the largest int,
    // 9223372036854775808.0 is 2^63, and 1e39 exceeds the float range. Reading must still return
    // normally, as an exception would fail the test.
    for (const char* text : {
             R"({"count": "3"})",
             R"({"count": 3.5})",
             R"({"count": 1e20})",
             R"({"count": true})",
             R"({"count": 2147483648})",
             R"({"count": null})",
             R"({"stamp": 9.3e18})",
             R"({"stamp": 9223372036854775808.0})",
             R"({"stamp": 18446744073709551615})",
             R"({"enabled": 1})",
             R"({"enabled": "true"})",
             R"({"ratio": "0.5"})",
             R"({"ratio": 1e39})",
             R"({"ratio": -1e300})",
             R"({"appKey": 5})",
             R"({"position": "Left"})",
             R"({"size": [1]})",
             R"({"offset": [1, "a", 3]})",
             R"({"tint": [300, 0, 0]})",
             R"({"tint": [1, 2]})",
             R"({"tint": [1.5, 2, 3]})",
             R"({"main": 3})",
             R"({"main": [1]})",
             R"({"rewards": {"name": "x"}})",
             R"({"days": "1,2"})",
         }) {
        EXPECT_EQ(Fields(ReadOverDefaults(text)), Fields(Settings{})) << text;
    }
}

TEST(JsonRecordReaderTest, InvalidJsonIsAFormatErrorWithTheParsersMessage) {
    for (const char* text : {"", "{", R"({"count": 1,})", R"({"a": tru})", "{} trailing", "[1, 2"}) {
        std::string parserMessage;
        // The same text goes straight to the parser first, so the expected message comes from the
        // library in use and isn't spelled out here.
        try {
            const json parsed = json::parse(text);
            ADD_FAILURE() << "parsed: " << parsed;
        } catch (const json::exception& e) {
            parserMessage = e.what();
        }
        ASSERT_FALSE(parserMessage.empty()) << text;
        Settings s;
        try {
            JsonRecordReader::Read(text, s);
            ADD_FAILURE() << "no error for " << text;
        } catch (const engine::FormatError& e) {
            EXPECT_EQ(e.what(), parserMessage);
            EXPECT_EQ(engine::DescribeError(e), "FormatError: " + parserMessage);
        }
        // A failed read must leave the record as it was, even where a valid member such as count
        // comes before the error.
        EXPECT_EQ(Fields(s), Fields(Settings{}));
    }
    Settings s;
    // These texts are valid JSON, so the error comes from the top level not being an object.
    EXPECT_THROW(JsonRecordReader::Read("[1, 2]", s), engine::FormatError);
    EXPECT_THROW(JsonRecordReader::Read("\"text\"", s), engine::FormatError);
}

TEST(JsonRecordReaderTest, ANulByteAnywhereIsAFormatError) {
    using namespace std::string_literals;
    // The parser on its own stops at a NUL byte and takes the text before it.
    for (const std::string& text : {R"({"count": 7})"s + '\0' + "junk", R"({"count": 7})"s + '\0', "\0"s,
                                    R"({"label": "a)"s + '\0' + R"("})"}) {
        Settings s;
        EXPECT_THROW(JsonRecordReader::Read(text, s), engine::FormatError) << ::testing::PrintToString(text);
        EXPECT_EQ(Fields(s), Fields(Settings{}));
    }
    // The escape is plain characters in the source text, so it is allowed and decodes to a string
    // of one NUL byte.
    EXPECT_EQ(JsonRecordReader::Parse(R"(["\u0000"])")[0].get<std::string>(), "\0"s);
}

TEST(JsonRecordReaderTest, WriterOutputReadsBackToTheSameRecord) {
    Settings changed;
    changed.appKey = "other";
    changed.count = -3;
    changed.stamp = -9000000000000LL;
    changed.ratio = 0.1f;
    changed.position = Position::Left;
    changed.tint = {1, 2, 3, 4};
    changed.rewards = {Reward{"a", 1}, Reward{"b", 2}, Reward{"c", 3}};
    // Emptying days checks that reading shrinks a list, since the target starts with two entries;
    // rewards has to grow from one to three.
    changed.days = {};
    Settings read;
    JsonRecordReader::Read(Fields(changed).dump(), read);
    EXPECT_EQ(Fields(read), Fields(changed));
}

// A parse error quotes a bounded, escaped excerpt of what it read, however long that was.
TEST(JsonRecordReaderTest, AParseErrorQuotesABoundedExcerptOfTheInput) {
    // The raw control character is illegal inside a string, so parsing fails only after ten
    // million characters have been read into the token.
    const std::string text = "{\"a\": \"" + std::string(10'000'000, 'x') + "\x01";
    try {
        JsonRecordReader::Parse(text);
        ADD_FAILURE() << "an unterminated string parsed";
    } catch (const engine::FormatError& e) {
        const std::string message = e.what();
        EXPECT_LT(message.size(), 600u);
        EXPECT_NE(message.find("invalid string"), std::string::npos) << message;
        // Only the leading digits of the length are matched, so the test doesn't depend on exactly
        // which characters are counted.
        EXPECT_NE(message.find("xxxx... (10000"), std::string::npos) << message;
        EXPECT_EQ(message.find('\x01'), std::string::npos) << message;
    }
}

}  // namespace
