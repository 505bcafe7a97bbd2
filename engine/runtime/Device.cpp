/*
 * Works out the system language from the locale environment: the variable found first is cut to
 * its language code, which a fixed table turns into an English name.
 */
#include "engine/runtime/Device.h"

#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace engine {

std::string Device::LanguageFromLocale(const std::string& locale) {
    static const std::unordered_map<std::string_view, const char*> names = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},   {"cs", "Czech"},
        {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},   {"et", "Estonian"},
        {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},    {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},        {"hu", "Hungarian"}, {"is", "Icelandic"},
        {"id", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},  {"ko", "Korean"},
        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"}, {"no", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},     {"ms", "Malay"}};
    // "C.UTF-8" needs the prefix test: cut to "C" below, it would miss the table and come out as
    // "Unknown".
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return "English";
    // "pt_BR.UTF-8" is cut at the underscore to "pt", hence "Portuguese". Without a separator
    // find_first_of gives npos, and substr keeps the whole string.
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}

Device Device::FromHost() {
    Device device;
    // The usual precedence of the locale environment.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, so the next one is tried. When none has a value,
        // systemLanguage keeps its default.
        if (const char* value = std::getenv(var); value && *value) {
            device.systemLanguage = LanguageFromLocale(value);
            break;
        }
    }
    return device;
}

}  // namespace engine
