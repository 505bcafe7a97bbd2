/*
 * Makes the save and load functions that connect a live data to the current runtime's preferences
 * store. Each returned function looks up the runtime and uses the live data's name as key when it
 * is called, not when it is made. The 64-bit pair goes through text and ParseInt64, which also
 * checks the default; the 32-bit pair uses the store's integers directly.
 */
#include "playerdata/VyrLiveDataPrefs.h"

#include <charconv>
#include <system_error>

#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"

VyrLiveData<std::int64_t>::SaveFunction VyrLiveDataPrefs::Int64TextSave() {
    return [](VyrLiveData<std::int64_t>& data) {
        engine::Runtime::Current().Preferences().SetString(data.name, std::to_string(data.Get()));
    };
}

VyrLiveData<std::int64_t>::GetFunction VyrLiveDataPrefs::Int64TextLoad(std::string defaultText) {
    // Parsing the default up front makes a bad one fail when the load function is made, and leaves
    // a number ready for when the stored text is unusable.
    const std::optional<std::int64_t> parsedDefault = ParseInt64(defaultText);
    if (!parsedDefault)
        throw engine::ArgumentError("'" + defaultText + "' is not a 64-bit default value");
    return
        [defaultText = std::move(defaultText), fallback = *parsedDefault](VyrLiveData<std::int64_t>& data) {
            engine::Runtime& rt = engine::Runtime::Current();
            // An absent key yields the default text, which parses like a stored one and so logs no
            // warning.
            const std::string text = rt.Preferences().GetString(data.name, defaultText);
            if (const std::optional<std::int64_t> value = ParseInt64(text))
                return *value;
            // Not written by us: keep the app going on the default and leave the entry for the next Set to
            // replace.
            rt.GetLog().Warning("VyrLiveData '" + data.name +
                                "': the stored text is not a signed 64-bit number; using " + defaultText);
            return fallback;
        };
}

VyrLiveData<int>::SaveFunction VyrLiveDataPrefs::Int32Save() {
    return [](VyrLiveData<int>& data) {
        engine::Runtime::Current().Preferences().SetInt(data.name, data.Get());
    };
}

VyrLiveData<int>::GetFunction VyrLiveDataPrefs::Int32Load(int defaultValue) {
    return [defaultValue](VyrLiveData<int>& data) {
        return engine::Runtime::Current().Preferences().GetInt(data.name, defaultValue);
    };
}

std::optional<std::int64_t> VyrLiveDataPrefs::ParseInt64(std::string_view text) {
    // Blanks around the number, as an integer parse allows them (tab to carriage return, and space).
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    // For " 42 " the first non-blank is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2,
    // leaving "42".
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes a leading '-' but not '+'.
    if (!text.empty() && text.front() == '+') {
        // Once the plus is gone, "+-5" would read as a valid "-5", so a minus right after it is
        // refused.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code covers text without digits and values out of range, such as
    // 9223372036854775808; the end check refuses leftovers, as in "12abc".
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
