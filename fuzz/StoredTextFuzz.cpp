// The parsers of values the app keeps as text in the preferences store, and the formatters their values go
// through: 64-bit live data (VyrLiveDataPrefs, "Coins"), the daily reward's clamp date and time
// ("Reward_Clamp_DateTime"), coin counts (VyrNumber) and countdowns (VyrDate). Fuzzed bytes are the stored
// text; their first eight bytes are also a raw count. Checks against independent rules: a 64-bit text is
// taken exactly when it is an optional sign and digits within range, with blanks around them; a load never
// changes the stored entry; a clamp text that parses formats back to itself, and one that does not leaves the
// store as it was; a coin text is within half a hundredth of its count; a countdown adds up to its seconds.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "engine/core/Error.h"
#include "engine/storage/PreferencesStore.h"
#include "playerdata/VyrDailyRewardDataSystem.h"
#include "playerdata/VyrLiveDataPrefs.h"
#include "util/VyrDate.h"
#include "util/VyrNumber.h"

namespace {

// Wide enough for any 64-bit product with 100 or a billion.
__extension__ typedef __int128 Wide;

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Blanks, an optional sign, one digit or more, blanks, nothing else, within the signed 64-bit range.
std::optional<std::int64_t> ExpectedInt64(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    Wide value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > Wide(INT64_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT64_MAX || value < INT64_MIN)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

void CheckLiveData(engine::PreferencesStore& prefs, const std::string& text) {
    const std::optional<std::int64_t> expected = ExpectedInt64(text);
    if (VyrLiveDataPrefs::ParseInt64(text) != expected)
        FuzzFail("ParseInt64 disagrees with the decimal rule on '" + text + "'");
    prefs.SetString("Coins", text);
    VyrLiveData<std::int64_t> coins("Coins", VyrLiveDataPrefs::Int64TextSave(),
                                    VyrLiveDataPrefs::Int64TextLoad("10"));
    if (coins.Get() != expected.value_or(10))
        FuzzFail("the loaded live data is not the stored number or the default");
    if (prefs.GetString("Coins") != text)
        FuzzFail("loading a live data changed its stored text");
    coins.Set(coins.Get() + (coins.Get() < INT64_MAX ? 1 : -1));
    if (VyrLiveDataPrefs::ParseInt64(prefs.GetString("Coins")) != coins.Get())
        FuzzFail("a saved live data does not read back");
}

void CheckClamp(engine::PreferencesStore& prefs, const std::string& text) {
    std::optional<std::chrono::sys_seconds> parsed;
    try {
        parsed = VyrDailyRewardDataSystem::ParseClampDateTime(text);
    } catch (const engine::FormatError&) {
    }
    if (parsed && VyrDailyRewardDataSystem::FormatClampDateTime(*parsed) != text)
        FuzzFail("a clamp text does not format back to itself: '" + text + "'");

    prefs.SetString("Reward_Clamp_DateTime", text);
    prefs.SetInt("DailyReward", 2);
    VyrDailyRewardDataSystem rewards;
    rewards.DailyRewardsDatas.resize(3);
    try {
        rewards.DayReward();
        if (!parsed)
            FuzzFail("a clamp text the parser refuses was taken by DayReward");
    } catch (const engine::FormatError&) {
        if (parsed)
            FuzzFail("DayReward refused a clamp text the parser takes");
        if (prefs.GetString("Reward_Clamp_DateTime") != text || prefs.GetInt("DailyReward") != 2)
            FuzzFail("a refused clamp text changed the store");
    }
}

// "W", "W.D" or "W.DD" and the suffix, as hundredths of the unit.
std::optional<Wide> Hundredths(std::string_view text, std::string_view suffix) {
    if (!text.ends_with(suffix))
        return std::nullopt;
    text.remove_suffix(suffix.size());
    const std::size_t point = text.find('.');
    std::int64_t whole = 0;
    const std::string_view wholeText = text.substr(0, point);
    if (std::from_chars(wholeText.data(), wholeText.data() + wholeText.size(), whole).ptr !=
        wholeText.data() + wholeText.size()) {
        return std::nullopt;
    }
    Wide result = Wide(whole) * 100;
    if (point != std::string_view::npos) {
        const std::string_view digits = text.substr(point + 1);
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        result += (digits[0] - '0') * 10 + (digits.size() == 2 ? digits[1] - '0' : 0);
    }
    return result;
}

void CheckCoins(std::int64_t count) {
    const std::string text = VyrNumber::FomatCoin(count);
    if (count < 1000) {
        if (text != std::to_string(count))
            FuzzFail("a small count is not in plain decimal: " + text);
        return;
    }
    const std::int64_t divisor = count >= 1'000'000'000 ? 1'000'000'000
                                 : count >= 1'000'000   ? 1'000'000
                                                        : 1000;
    const char* suffix = divisor == 1000 ? "K" : divisor == 1'000'000 ? "M" : "B";
    const std::optional<Wide> shown = Hundredths(text, suffix);
    if (!shown)
        FuzzFail("a coin text has no count form: " + text);
    const Wide error = *shown * divisor - Wide(count) * 100;
    if (2 * (error < 0 ? -error : error) > divisor)
        FuzzFail("a coin text is more than half a hundredth off: " + text);
}

void CheckCountdown(std::int64_t seconds) {
    const std::string text = VyrDate::GetDayHouseMinSecondString(seconds);
    Wide total = 0;
    std::size_t at = 0;
    for (const Wide unit : {Wide(3600), Wide(60), Wide(1)}) {
        const std::size_t end = unit == 1 ? text.size() : text.find(':', at);
        std::int64_t part = 0;
        if (end == std::string::npos ||
            std::from_chars(text.data() + at, text.data() + end, part).ptr != text.data() + end) {
            FuzzFail("a countdown text is not h:m:s: " + text);
        }
        total += part * unit;
        at = end + 1;
    }
    if (total != seconds)
        FuzzFail("a countdown text does not add up to its seconds: " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    engine::PreferencesStore& prefs = world.rt.Preferences();
    prefs.DeleteAll();
    const std::string text(reinterpret_cast<const char*>(data), size);

    CheckLiveData(prefs, text);
    CheckClamp(prefs, text);

    std::int64_t raw = 0;
    if (size > 0)
        std::memcpy(&raw, data, std::min(size, sizeof raw));
    for (const std::int64_t count : {raw, VyrLiveDataPrefs::ParseInt64(text).value_or(0)}) {
        CheckCoins(count);
        CheckCountdown(count);
    }
    return 0;
}
