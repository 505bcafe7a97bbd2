/*
 * Reads and writes single keys of the runtime's preferences store. Each form of the command ends
 * in the same description of the key, read back from the store, so the reply to a write shows what
 * the store now holds and not just what was typed.
 */
#include "app/PrefsCommands.h"

#include <charconv>
#include <string>

#include "app/Driver.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"

namespace callsim {

namespace {

using engine::ArgumentError;

int ParseInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that doesn't fit, so "12x" yields 12 with the end short
    // of the text; the second test refuses it. 2147483648 fails the first test as out of range.
    if (error != std::errc() || end != text.data() + text.size())
        throw ArgumentError("'" + text + "' is not a 32-bit integer");
    return value;
}

std::string Describe(const engine::PreferencesStore& store, const std::string& key) {
    // Must come before the typed reads: a missing key would also give back the marker below and be
    // described as an integer.
    if (!store.HasKey(key))
        return key + " is not set";
    // No text starts with this byte pair, so getting it back means the key holds an integer.
    const std::string absent("\x01\x02", 2);
    const std::string text = store.GetString(key, absent);
    if (text != absent)
        return key + " = \"" + text + "\"";
    return key + " = " + std::to_string(store.GetInt(key));
}

void Prefs(Driver& driver, const Driver::Args& args) {
    if (args.empty())
        throw ArgumentError("expects get, set or set-int");
    engine::PreferencesStore& store = driver.GetRuntime().Preferences();
    const std::string& what = args[0];
    if (what == "get") {
        Driver::ExpectArgs(args, 2);
        driver.Reply(Describe(store, args[1]));
    } else if (what == "set") {
        Driver::ExpectArgs(args, 3);
        store.SetString(args[1], args[2]);
        driver.Reply(Describe(store, args[1]));
    } else if (what == "set-int") {
        Driver::ExpectArgs(args, 3);
        store.SetInt(args[1], ParseInt(args[2]));
        driver.Reply(Describe(store, args[1]));
    } else {
        throw ArgumentError("'" + what + "' is none of get, set, set-int");
    }
}

}  // namespace

void PrefsCommands::Register(Driver& driver) {
    driver.AddCommand("prefs", "prefs get KEY | set KEY TEXT | set-int KEY N",
                      "read or write the preferences store",
                      [&driver](const Driver::Args& args) { Prefs(driver, args); });
}

}  // namespace callsim
