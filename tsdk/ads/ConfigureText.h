#pragma once
// The packaged JSON texts configuration records are filled from, loaded through the current runtime's
// resources ("ironsource_conf" is Resources/ironsource_conf.json). Error messages name the resource and the
// position of a syntax error but never quote the text: it holds app keys.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/JsonRecordReader.h"
#include "engine/core/FieldVisitor.h"

namespace TSDK {

class ConfigureText {
  public:
    ConfigureText() = delete;

    // The whole text; MissingResourceError when no text is packaged under that name.
    static std::string Load(std::string_view resource);

    // Reads `text` into `record` by the JSON record rules (exact member names, absent members leave the
    // field, unknown members ignored, enumerations as numbers). FormatError when the text is not a JSON
    // object.
    template <engine::Reflectable T>
    static void Read(std::string_view resource, std::string_view text, T& record) {
        const nlohmann::json doc = ParseObject(resource, text);
        engine::JsonRecordReader reader(doc);
        record.Reflect(reader);
    }

  private:
    static nlohmann::json ParseObject(std::string_view resource, std::string_view text);
};

}  // namespace TSDK
