#include "tsdk/ads/ConfigureText.h"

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
    return asset->GetText();
}

nlohmann::json ConfigureText::ParseObject(std::string_view resource, std::string_view text) {
    // A NUL byte would end the parse early and pass what follows it unread (see JsonRecordReader::Parse).
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw engine::FormatError("the configuration text '" + std::string(resource) +
                                  "' is not valid JSON (syntax error at byte " + std::to_string(nul + 1) +
                                  ")");
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own message quotes the text it stopped at; only its position is passed on.
        throw engine::FormatError("the configuration text '" + std::string(resource) +
                                  "' is not valid JSON (syntax error at byte " + std::to_string(e.byte) +
                                  ")");
    } catch (const nlohmann::json::exception& e) {
        // Its other refusals (a number too large for a double, 1e400) quote the text too: only the code is
        // passed on.
        throw engine::FormatError("the configuration text '" + std::string(resource) +
                                  "' is not valid JSON (JSON error " + std::to_string(e.id) + ")");
    }
    if (!doc.is_object()) {
        throw engine::FormatError("the configuration text '" + std::string(resource) +
                                  "' is not a JSON object");
    }
    return doc;
}

}  // namespace TSDK
