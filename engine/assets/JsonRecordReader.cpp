/*
 * Copies values from a parsed JSON document into fields as a record's visitor calls ask for them.
 * Parse and ParseNamed turn text into the document; a stack of frames then marks the object or
 * array being read, and Member finds the wanted value in the top frame. The Value overloads check
 * a value's kind and range before they assign, so a refused one leaves the field alone.
 * BeginRecord and BeginArray push a frame, and their End calls pop it. The frames point into the
 * document, which has to outlive the reader.
 */
#include "engine/assets/JsonRecordReader.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"

namespace engine {

using nlohmann::json;

JsonRecordReader::JsonRecordReader(const json& object, RefResolver resolver)
    : resolver_(std::move(resolver)) {
    // The bottom frame has an empty path, so a top-level field is named "speed", not ".speed".
    stack_.push_back({&object, 0, {}});
}

namespace {

// The 1-based position of the first NUL byte, or 0. The parser stops at one as if the text ended there, so
// "{}\0junk" would pass; JSON has no place for the byte (in a string it is written \u0000).
std::size_t NulByte(std::string_view text) {
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? 0 : nul + 1;
}

// The parser's message with the input it quotes ("last read: '...'", which can be a whole unterminated
// string of any length) cut to a bounded, escaped excerpt.
std::string BoundedMessage(const json::exception& e) {
    const std::string what = e.what();
    static constexpr std::string_view kQuote = "last read: '";
    const std::size_t from = what.find(kQuote);
    // Searched from the end, because the quoted input may itself contain apostrophes.
    const std::size_t to = what.rfind('\'');
    // With no quoted part, or when the only apostrophe is the one that opens it, the whole message
    // is cut as one piece.
    if (from == std::string::npos || to == std::string::npos || to < from + kQuote.size())
        return Excerpt(what, 4 * limits::kExcerptBytes);
    const std::size_t start = from + kQuote.size();
    return Excerpt(what.substr(0, start), 2 * limits::kExcerptBytes) +
           Excerpt(std::string_view(what).substr(start, to - start)) + what.substr(to, 1) +
           Excerpt(std::string_view(what).substr(to + 1), limits::kExcerptBytes);
}

}  // namespace

json JsonRecordReader::Parse(std::string_view text) {
    if (const std::size_t nul = NulByte(text))
        throw FormatError("syntax error at byte " + std::to_string(nul) + ": a NUL byte is not JSON");
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw FormatError(BoundedMessage(e));
    }
}

json JsonRecordReader::ParseNamed(std::string_view name, std::string_view text) {
    auto refuse = [name](const std::string& why) {
        return FormatError(std::string(name) + " is not valid JSON (" + why + ")");
    };
    if (const std::size_t nul = NulByte(text))
        throw refuse("syntax error at byte " + std::to_string(nul));
    // parse_error derives from json::exception, so it has to be caught first for the byte position
    // to be reported.
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        throw refuse("syntax error at byte " + std::to_string(e.byte));
    } catch (const json::exception& e) {
        throw refuse("JSON error " + std::to_string(e.id));
    }
}

// In an array the name is ignored and each call takes the next element, even if the caller then
// refuses it, so in [1, "x", 3] the third field still gets 3. The result is nullptr past the end,
// for an absent member, and in a frame that is neither object nor array.
const json* JsonRecordReader::Member(std::string_view name) {
    Frame& frame = stack_.back();
    if (frame.node->is_array()) {
        if (frame.index >= frame.node->size())
            return nullptr;
        return &(*frame.node)[frame.index++];
    }
    if (!frame.node->is_object())
        return nullptr;
    auto it = frame.node->find(name);
    return it == frame.node->end() ? nullptr : &*it;
}

namespace {
template <class Int>
void ReadInteger(const json* m, Int& value) {
    if (!m)
        return;
    if (m->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so these are compared as uint64:
        // 3000000000 is refused for an int, where a bare cast would change its value.
        if (m->is_number_unsigned()) {
            const auto u = m->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
                value = static_cast<Int>(u);
            return;
        }
        const auto i = m->get<std::int64_t>();
        if (i >= std::numeric_limits<Int>::min() && i <= std::numeric_limits<Int>::max())
            value = static_cast<Int>(i);
    } else if (m->is_number_float()) {
        // 3.0 is a fine 3; 3.5 or 1e30 fit no integer field. The top bound is exclusive: max() rounds up to a
        // power of two as a double (2^63 for int64), which no longer fits.
        const double d = m->get<double>();
        const double top = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
        if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<Int>::min()) && d < top) {
            value = static_cast<Int>(d);
        }
    }
}

// A number that a float holds (1e39 would become infinity).
bool FitsFloat(const json& e) {
    if (!e.is_number())
        return false;
    const double d = e.get<double>();
    return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Arrays are all or nothing: the needed elements are checked before one is written, and extra ones
// are ignored. Objects are read key by key, so {"x": 5, "y": "a"} changes x only and still returns
// true. That is why callers fill `out` with the current values first.
bool ReadFloats(const json* m, float* out, std::size_t count, const char* const* keys) {
    if (!m)
        return false;
    if (m->is_array() && m->size() >= count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!FitsFloat((*m)[i]))
                return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = (*m)[i].get<float>();
        return true;
    }
    if (m->is_object()) {
        for (std::size_t i = 0; i < count; ++i) {
            auto it = m->find(keys[i]);
            if (it != m->end() && FitsFloat(*it))
                out[i] = it->get<float>();
        }
        return true;
    }
    return false;
}
}  // namespace

void JsonRecordReader::Value(std::string_view name, bool& value) {
    if (const json* m = Member(name); m && m->is_boolean())
        value = m->get<bool>();
}
void JsonRecordReader::Value(std::string_view name, int& value) {
    ReadInteger(Member(name), value);
}
void JsonRecordReader::Value(std::string_view name, std::int64_t& value) {
    ReadInteger(Member(name), value);
}
void JsonRecordReader::Value(std::string_view name, float& value) {
    if (const json* m = Member(name); m && FitsFloat(*m))
        value = m->get<float>();
}
void JsonRecordReader::Value(std::string_view name, double& value) {
    if (const json* m = Member(name); m && m->is_number() && std::isfinite(m->get<double>())) {
        value = m->get<double>();
    }
}
void JsonRecordReader::Value(std::string_view name, std::string& value) {
    if (const json* m = Member(name); m && m->is_string())
        value = m->get<std::string>();
}
void JsonRecordReader::Value(std::string_view name, Vec2& value) {
    static const char* const keys[] = {"x", "y"};
    float f[2] = {value.x, value.y};
    if (ReadFloats(Member(name), f, 2, keys))
        value = {f[0], f[1]};
}
void JsonRecordReader::Value(std::string_view name, Vec3& value) {
    static const char* const keys[] = {"x", "y", "z"};
    const json* m = Member(name);
    float f[3] = {value.x, value.y, value.z};
    // [x, y] is a fine position for a flat layout: z stays.
    if (m && m->is_array() && m->size() == 2) {
        if (ReadFloats(m, f, 2, keys))
            value = {f[0], f[1], value.z};
        return;
    }
    if (ReadFloats(m, f, 3, keys))
        value = {f[0], f[1], f[2]};
}
// Takes three or four integers from 0 to 255 and assigns only once they have all passed. [10, 20,
// 30] gives alpha 255, not the field's former alpha.
void JsonRecordReader::Value(std::string_view name, Color32& value) {
    const json* m = Member(name);
    if (!m || !m->is_array() || m->size() < 3 || m->size() > 4)
        return;
    int c[4] = {value.r, value.g, value.b, 255};
    for (std::size_t i = 0; i < m->size(); ++i) {
        const json& e = (*m)[i];
        if (!e.is_number_integer() || e.get<std::int64_t>() < 0 || e.get<std::int64_t>() > 255)
            return;
        c[i] = e.get<int>();
    }
    value = Color32(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                    static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3]));
}

// In an array this names the element that Member will hand out next, so callers take the path
// before they call Member. The second element of list "b" in record "a" is "a.b[1]".
std::string JsonRecordReader::PathOf(std::string_view name) const {
    const Frame& frame = stack_.back();
    if (frame.node->is_array())
        return frame.path + "[" + std::to_string(frame.index) + "]";
    return frame.path.empty() ? std::string(name) : frame.path + "." + std::string(name);
}

void JsonRecordReader::Reference(std::string_view name, RefSlot& slot) {
    // List elements have no name of their own: the resolver gets "targets[2]", so a warning can say which.
    std::string path = PathOf(name);
    // Called even without a resolver, to move past the element in a list.
    const json* m = Member(name);
    if (m && resolver_)
        resolver_(*m, slot, path);
}

// False means no frame was pushed, so EndRecord may follow only a true result; a pop after false
// would drop the enclosing frame. In a list, a refused element has still been consumed.
bool JsonRecordReader::BeginRecord(std::string_view name) {
    std::string path = PathOf(name);
    const json* m = Member(name);
    if (!m || !m->is_object())
        return false;
    stack_.push_back({m, 0, std::move(path)});
    return true;
}

void JsonRecordReader::EndRecord() {
    stack_.pop_back();
}

// Returns the document's element count, not the size passed in. An empty array still opens a frame
// and gives 0, while nullopt means that no frame was pushed and EndArray must not follow.
std::optional<std::size_t> JsonRecordReader::BeginArray(std::string_view name, std::size_t) {
    std::string path = PathOf(name);
    const json* m = Member(name);
    if (!m || !m->is_array())
        return std::nullopt;
    stack_.push_back({m, 0, std::move(path)});
    return m->size();
}

void JsonRecordReader::EndArray() {
    stack_.pop_back();
}

}  // namespace engine
