#include "tsdk/analytics/TSDKServices.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/runtime/Runtime.h"

namespace TSDK {

namespace {
struct ConfigPaths {
    std::string appsFlyer;
    std::string ironSource;
    std::string max;
};

std::string AppDataFolder() {
    const std::filesystem::path& resources = engine::Runtime::Current().Options().resourcesDir;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(resources, ec);
    return (ec ? resources : absolute.lexically_normal()).string();
}

const ConfigPaths& Paths() {
    static const ConfigPaths paths = [] {
        // The app's data folder is its packaged resources, not the preferences store's folder.
        const std::string dataDir = engine::Runtime::HasCurrent() ? AppDataFolder() : std::string();
        ConfigPaths p;
        p.appsFlyer = dataDir + "/1_TSDK/Resources/appsflyer_conf.json";
        p.ironSource = dataDir + "/1_TSDK/Resources/ironsource_conf.json";
        p.max = dataDir + "/1_TSDK/Resources/max_conf.json";
        return p;
    }();
    return paths;
}

// What a regular expression's "\w" accepts: letters, decimal digits, nonspacing marks, connector punctuation.
bool IsWordCharacter(UChar32 c) {
    constexpr std::uint32_t word = U_GC_L_MASK | U_GC_ND_MASK | U_GC_MN_MASK | U_GC_PC_MASK;
    return c >= 0 && (U_GET_GC_MASK(c) & word) != 0;
}

icu::UnicodeString Trimmed(const icu::UnicodeString& text) {
    // Unicode White_Space at both ends, no-break spaces included (ICU's own trim keeps those).
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        const std::int32_t previous = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(previous)))
            break;
        end = previous;
    }
    return icu::UnicodeString(text, start, end - start);
}
}  // namespace

const std::string& TSDKServices::APPS_FLYER_CONFIG_PATH() {
    return Paths().appsFlyer;
}

const std::string& TSDKServices::IRON_SOURCE_CONFIG_PATH() {
    return Paths().ironSource;
}

const std::string& TSDKServices::MAX_CONFIG_PATH() {
    return Paths().max;
}

std::string TSDKServices::ValidateEventName(NullableText eventName) {
    Paths();
    // The emptiness test comes before trimming: blanks alone end up as the empty text.
    const std::string_view input = eventName && !eventName->empty() ? *eventName : "not_specified";

    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(input.data(), static_cast<std::int32_t>(input.size())));
    text.toLower();
    std::string name;
    Trimmed(text).toUTF8String(name);

    if (IsContainWhiteSpace(name))
        std::replace(name.begin(), name.end(), ' ', '_');

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);  // c < 0 for a malformed sequence, which is no word character
        if (!IsWordCharacter(c))
            return "invalid_name";
    }
    return name;
}

bool TSDKServices::IsContainWhiteSpace(std::string_view str) {
    Paths();
    return str.find(' ') != std::string_view::npos;
}

bool TSDKServices::IsTablet() {
    Paths();
    const engine::Device& device = engine::Runtime::Current().GetDevice();
    if (std::max(device.screenWidth, device.screenHeight) < 800)
        return false;
    if (device.platform != engine::Platform::Android && device.platform != engine::Platform::IPhone)
        return false;
    // In 32-bit float throughout; a density of 0 makes both quotients infinite, so the screen counts as
    // large.
    const float width = static_cast<float>(device.screenWidth) / device.dpi;
    const float height = static_cast<float>(device.screenHeight) / device.dpi;
    const float diagonal = std::sqrt(width * width + height * height);
    return diagonal >= 6.5f;
}

}  // namespace TSDK
