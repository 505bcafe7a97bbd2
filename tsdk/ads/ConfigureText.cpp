/*
 * Fetches a packaged text through the current runtime and parses it into the JSON object from
 * which Read fills a record.
 */
#include "tsdk/ads/ConfigureText.h"

#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"

namespace TSDK {

std::string ConfigureText::Load(std::string_view resource) {
    auto* asset = engine::Runtime::Current().GetResources().Load<engine::TextAsset>(resource);
    if (!asset) {
        throw engine::MissingResourceError("no configuration text '" + std::string(resource) +
                                           "' is packaged");
    }
    // An empty text is returned like any other; BindData takes it as a sign to keep the defaults.
    return asset->GetText();
}

nlohmann::json ConfigureText::ParseObject(std::string_view resource, std::string_view text) {
    nlohmann::json doc =
        engine::JsonRecordReader::ParseNamed("the configuration text '" + std::string(resource) + "'", text);
    // Valid JSON such as [1, 2] parses but has no named members to fill fields from.
    if (!doc.is_object()) {
        throw engine::FormatError("the configuration text '" + std::string(resource) +
                                  "' is not a JSON object");
    }
    return doc;
}

}  // namespace TSDK
