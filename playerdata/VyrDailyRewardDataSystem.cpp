#include "playerdata/VyrDailyRewardDataSystem.h"

#include <cstdio>
#include <exception>

#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"

namespace {

constexpr const char* kDailyRewardKey = "DailyReward";
constexpr const char* kClampKey = "Reward_Clamp_DateTime";

engine::PreferencesStore& Prefs() {
    return engine::Runtime::Current().Preferences();
}

std::chrono::system_clock::time_point NowLocal() {
    return engine::Runtime::Current().GetClock().NowLocal();
}

// The value of `count` digits at `at`, or -1 when any of them is not a digit.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

VyrDailyRewardDataSystem::VyrDailyRewardDataSystem()
    : owner_(engine::Runtime::HasCurrent() ? &engine::Runtime::Current() : nullptr) {}

VyrDailyRewardDataSystem::~VyrDailyRewardDataSystem() {
    // The runtime releases its packaged assets at its end while it is still current; an asset made in code
    // that outlives its runtime, or is released under another one, writes no store.
    if (!owner_ || !engine::Runtime::HasCurrent() || &engine::Runtime::Current() != owner_)
        return;
    try {
        SetRewardClampDateTime();
    } catch (const std::exception& e) {
        owner_->ReportError(e);
    }
}

void VyrDailyRewardDataSystem::Reflect(engine::FieldVisitor& v) {
    v.Field("DailyRewardsDatas", DailyRewardsDatas);
    v.Field("dayTime", dayTime);
}

const DailyRewardItemData* VyrDailyRewardDataSystem::GetRewardItem(int day) {
    if (hashtable.empty())
        GenerateHashtable();
    const auto it = hashtable.find(day);
    return it == hashtable.end() ? nullptr : &it->second;
}

void VyrDailyRewardDataSystem::GenerateHashtable() {
    // try_emplace keeps the first row of a day number that several rows share.
    for (const DailyRewardItemData& row : DailyRewardsDatas)
        hashtable.try_emplace(row.Day, row);
}

int VyrDailyRewardDataSystem::DayReward() {
    const int n = Prefs().GetInt(kDailyRewardKey, 1);
    const bool due = CheckReward();
    if ((due || n == 1) && n <= static_cast<int>(DailyRewardsDatas.size())) {
        SetRewardClampDateTime();
        Prefs().SetInt(kDailyRewardKey, n + 1);
        return n;
    }
    return -1;
}

bool VyrDailyRewardDataSystem::CheckReward() {
    using namespace std::chrono;
    const auto now = NowLocal();
    const sys_seconds nowSeconds = floor<seconds>(now);
    const sys_seconds clamp =
        ParseClampDateTime(Prefs().GetString(kClampKey, FormatClampDateTime(nowSeconds)));
    // Whole seconds and the fraction apart: a stored year far from now does not fit the clock's nanosecond
    // count, and whole seconds stay exact.
    const double elapsed =
        static_cast<double>((nowSeconds - clamp).count()) + duration<double>(now - nowSeconds).count();
    return elapsed >= dayTime;
}

void VyrDailyRewardDataSystem::SetRewardClampDateTime() {
    Prefs().SetString(kClampKey, FormatClampDateTime(std::chrono::floor<std::chrono::seconds>(NowLocal())));
}

std::string VyrDailyRewardDataSystem::FormatClampDateTime(std::chrono::sys_seconds local) {
    using namespace std::chrono;
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::chrono::sys_seconds VyrDailyRewardDataSystem::ParseClampDateTime(const std::string& text) {
    using namespace std::chrono;
    const auto fail = [] {
        return engine::FormatError(
            std::string(kClampKey) +
            ": the stored text is not a date and time of the form yyyy-MM-dd HH:mm:ss");
    };
    // "2026-01-31 23:59:58"
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        throw fail();
    }
    const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (y < 1 || mo < 0 || d < 0 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
        throw fail();
    }
    return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}
