#include "util/VyrLocalizationSystem.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"

// Made on the first lookup of a runtime and dropped with it.
struct VyrLocalizationSystem::State {
    explicit State(engine::Runtime&) {}

    std::optional<VyrLocalLanguage> localLanguage;
    std::unordered_map<std::string, std::string> translations;
};

VyrLocalizationSystem::State* VyrLocalizationSystem::CurrentState() {
    if (!engine::Runtime::HasCurrent())
        return nullptr;
    return &engine::Runtime::Current().GetService<State>();
}

std::string VyrLocalizationSystem::Language() {
    if (!engine::Runtime::HasCurrent())
        return "English";
    const std::string& system = engine::Runtime::Current().GetDevice().systemLanguage;
    if (system == "Japanese" || system == "Korean" || system == "Spanish" || system == "Portuguese")
        return system;
    if (system == "Chinese" || system == "ChineseSimplified" || system == "ChineseTraditional" ||
        system == "Chinese (Simplified)" || system == "Chinese (Traditional)")
        return "Chinese";
    if (system == "Vietnamese")
        return "Vietnam";
    return "English";
}

namespace {

// The record in `text` (the file at `path`), or none when the text holds no value at all (empty, or JSON
// null). A file that cannot be read is named in the error, so that the broken one can be found among the
// languages.
std::optional<VyrLocalizationSystem::VyrLocalLanguage> ReadLanguage(const std::string& path,
                                                                    const std::string& text) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return std::nullopt;
    const nlohmann::json doc = engine::JsonRecordReader::ParseNamed("the language file '" + path + "'", text);
    if (doc.is_null())
        return std::nullopt;
    if (!doc.is_object())
        throw engine::FormatError("the language file '" + path + "' is not a JSON object");
    VyrLocalizationSystem::VyrLocalLanguage record;
    engine::JsonRecordReader reader(doc);
    record.Reflect(reader);
    return record;
}

}  // namespace

std::string VyrLocalizationSystem::GetText(const std::string& key) {
    State* state = CurrentState();
    if (!state)
        return key;
    engine::Runtime& rt = engine::Runtime::Current();
    rt.GetLog().Info("_" + key);
    if (!state->localLanguage) {
        const std::string path = "language/" + Language();
        if (auto* file = rt.GetResources().Load<engine::TextAsset>(path)) {
            state->localLanguage = ReadLanguage(path, file->GetText());
            if (state->localLanguage) {
                // The new table replaces the old one before it is filled, so a duplicate leaves the pairs
                // read so far in place.
                state->translations = {};
                for (const VyrLanguageText& item : state->localLanguage->items) {
                    if (!state->translations.emplace(item.key, item.translated).second) {
                        throw engine::DuplicateKeyError("the language file '" + path + "' has the key '" +
                                                        item.key + "' more than once");
                    }
                }
            }
        }
    }
    auto it = state->translations.find(key);
    return it == state->translations.end() ? key : it->second;
}
