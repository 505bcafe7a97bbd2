#pragma once
// Reads a JSON object into a record through its Reflect list.
// Rules: members match fields by exact name; an absent member leaves its field as it was; members that name
// no field are ignored; enumerations are numbers; nested records are objects and arrays are arrays. A member
// of the wrong JSON kind (text for a number, a number out of the field's range) leaves the field as it was.
// Usage:
//   IronSourceConfigure conf;
//   JsonRecordReader::Read(text, conf);   // FormatError with the parser's message for invalid JSON

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class JsonRecordReader : public FieldVisitor {
  public:
    // Resolves a reference member (its JSON value) into the slot; without one, references are left as they
    // are.
    using RefResolver =
        std::function<void(const nlohmann::json& value, RefSlot& slot, std::string_view field)>;

    explicit JsonRecordReader(const nlohmann::json& object, RefResolver resolver = nullptr);

    // The JSON value of the whole text; FormatError with the parser's message when it is not one (a NUL byte
    // anywhere in the text included).
    static nlohmann::json Parse(std::string_view text);
    // The same for a text shown to people by name ("the language file 'X'"): FormatError "<name> is not valid
    // JSON (syntax error at byte N)", or "(JSON error N)" for the parser's other refusals, such as a number
    // past a double's range. The parser's own messages quote the text; these give only where or which.
    static nlohmann::json ParseNamed(std::string_view name, std::string_view text);
    template <Reflectable T>
    static void Read(std::string_view text, T& record, RefResolver resolver = nullptr) {
        const nlohmann::json doc = Parse(text);
        if (!doc.is_object())
            throw FormatError("the JSON text is not an object");
        JsonRecordReader reader(doc, std::move(resolver));
        record.Reflect(reader);
    }

    void Value(std::string_view name, bool& value) override;
    void Value(std::string_view name, int& value) override;
    void Value(std::string_view name, std::int64_t& value) override;
    void Value(std::string_view name, float& value) override;
    void Value(std::string_view name, double& value) override;
    void Value(std::string_view name, std::string& value) override;
    void Value(std::string_view name, Vec2& value) override;
    void Value(std::string_view name, Vec3& value) override;
    void Value(std::string_view name, Color32& value) override;
    void Reference(std::string_view name, RefSlot& slot) override;
    bool BeginRecord(std::string_view name) override;
    void EndRecord() override;
    std::optional<std::size_t> BeginArray(std::string_view name, std::size_t currentSize) override;
    void EndArray() override;

  private:
    struct Frame {
        const nlohmann::json* node;
        std::size_t index = 0;
        std::string path;  // of the record or list, for naming fields in the resolver's messages
    };
    const nlohmann::json* Member(std::string_view name);
    std::string PathOf(std::string_view name) const;

    std::vector<Frame> stack_;
    RefResolver resolver_;
};

}  // namespace engine
