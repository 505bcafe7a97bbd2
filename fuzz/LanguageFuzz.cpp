// The language file loader: fuzzed text is the packaged English file of a fresh runtime, read on the first
// lookup. Checks: a lookup either answers or fails with the documented FormatError (the text is not a
// language file) or DuplicateKeyError; a refused file is not read again while it is unchanged, so the next
// lookup answers with its key and no error; once loaded, every key of the file before its first repeated key
// translates to its text, and a key the file lacks comes back as itself.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "FuzzWorld.h"
#include "engine/assets/JsonRecordReader.h"
#include "engine/core/Error.h"
#include "tests/support/TempFolder.h"
#include "util/VyrLocalizationSystem.h"

namespace {

// Holds language/English.json, the file a runtime on an English device reads.
const std::filesystem::path& ResourcesFolder() {
    static const TempFolder folder("callsim-fuzz-language");
    static const bool made = std::filesystem::create_directories(folder.Path() / "language");
    (void)made;
    return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(ResourcesFolder() / "language" / "English.json",
                          std::ios::binary | std::ios::trunc);
        out << text;
    }
    FuzzWorld world;
    world.rt.GetResources().SetRoot(ResourcesFolder());
    world.rt.GetDevice().systemLanguage = "English";

    const std::string absent = "\x01 no such key";
    try {
        VyrLocalizationSystem::GetText(absent);
    } catch (const engine::FormatError&) {
        // Remembered as refused until the file changes: the next lookup does not read it again.
        std::string answer;
        try {
            answer = VyrLocalizationSystem::GetText(absent);
        } catch (const std::exception& e) {
            FuzzFail(std::string("a refused language file was read again on the next lookup: ") + e.what());
        }
        if (answer != absent)
            FuzzFail("a lookup after a refused language file does not come back as its key");
        return 0;
    } catch (const engine::DuplicateKeyError&) {
    }

    VyrLocalizationSystem::VyrLocalLanguage file;
    try {
        engine::JsonRecordReader::Read(text, file);
    } catch (const engine::FormatError&) {
        // Whitespace alone or JSON null: no file content, every key is itself.
    }
    std::unordered_map<std::string, std::string> expected;
    for (const auto& item : file.items) {
        if (!expected.emplace(item.key, item.translated).second)
            break;
    }
    for (const auto& [key, translated] : expected) {
        if (VyrLocalizationSystem::GetText(key) != translated)
            FuzzFail("the key '" + key + "' does not translate to the file's text");
    }
    if (!expected.contains(absent) && VyrLocalizationSystem::GetText(absent) != absent)
        FuzzFail("a key the file lacks does not come back as itself");
    return 0;
}
