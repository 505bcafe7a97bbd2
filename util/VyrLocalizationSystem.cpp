#include "util/VyrLocalizationSystem.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Error.h"
#include "engine/core/Limits.h"
#include "engine/runtime/Runtime.h"

// Made on the first lookup of a runtime and dropped with it.
struct VyrLocalizationSystem::State {
    explicit State(engine::Runtime&) {}

    std::optional<VyrLocalLanguage> localLanguage;
    std::unordered_map<std::string, std::string> translations;
    // The language whose file gave no record (it was refused, or held nothing), and that file as it was
    // then: it is not read again until it changes, so that a broken file costs one read, not one per label.
    struct FailedLoad {
        std::string path;
        std::optional<engine::Resources::FileState> file;
    };
    std::optional<FailedLoad> failed;

    void Load(engine::Resources& resources, const std::string& path);
    void Remember(engine::Resources& resources, const std::string& path,
                  const std::optional<engine::Resources::FileState>& file);
    void Fill(const std::string& path);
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

engine::FormatError TooLarge(const std::string& path, std::uintmax_t bytes) {
    return engine::FormatError("the language file '" + path + "' is " + std::to_string(bytes) +
                               " bytes, more than the " + std::to_string(engine::limits::kLanguageFileBytes) +
                               " a language file may hold");
}

}  // namespace

void VyrLocalizationSystem::State::Load(engine::Resources& resources, const std::string& path) {
    const std::optional<engine::Resources::FileState> file = resources.StateOf(path);
    if (failed && failed->path == path && failed->file == file)
        return;
    failed.reset();
    if (file && file->size > engine::limits::kLanguageFileBytes) {
        // Refused from its size alone, before any of it is read.
        failed = FailedLoad{path, file};
        throw TooLarge(path, file->size);
    }
    const engine::Asset* asset = resources.Load(path);
    if (!asset) {
        // A file that could not be read (the resources logged why) waits for a change like a refused one;
        // with no file at all, looking again is cheap, and the file may come.
        if (file)
            failed = FailedLoad{path, file};
        return;
    }
    const auto* text = dynamic_cast<const engine::TextAsset*>(asset);
    try {
        // The file may have grown between the look at its size and the read.
        if (text && text->GetText().size() > engine::limits::kLanguageFileBytes)
            throw TooLarge(path, text->GetText().size());
        if (text)
            localLanguage = ReadLanguage(path, text->GetText());
    } catch (...) {
        Remember(resources, path, file);
        throw;
    }
    if (!localLanguage)
        Remember(resources, path, file);
}

void VyrLocalizationSystem::State::Remember(engine::Resources& resources, const std::string& path,
                                            const std::optional<engine::Resources::FileState>& file) {
    failed = FailedLoad{path, file};
    // Its text is not kept: once the file changes, the next lookup reads it afresh.
    if (file)
        resources.Release(path);
}

void VyrLocalizationSystem::State::Fill(const std::string& path) {
    // The new table replaces the old one before it is filled, so a duplicate leaves the pairs read so far in
    // place.
    translations = {};
    for (const VyrLanguageText& item : localLanguage->items) {
        if (!translations.emplace(item.key, item.translated).second) {
            throw engine::DuplicateKeyError("the language file '" + path + "' has the key '" + item.key +
                                            "' more than once");
        }
    }
}

std::string VyrLocalizationSystem::GetText(const std::string& key) {
    State* state = CurrentState();
    if (!state)
        return key;
    engine::Runtime& rt = engine::Runtime::Current();
    rt.GetLog().Info("_" + key);
    if (!state->localLanguage) {
        const std::string path = "language/" + Language();
        state->Load(rt.GetResources(), path);
        if (state->localLanguage)
            state->Fill(path);
    }
    auto it = state->translations.find(key);
    return it == state->translations.end() ? key : it->second;
}
