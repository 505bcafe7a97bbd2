/*
 * Counts app openings by comparing the current day text with the stored one at each focus change.
 * Nothing is cached in the object: the getters read the preferences store and the savers write it
 * at once. OnFocus moves the opening count here, while the claimed count changes through its
 * public saver, which the reward pop-up calls after a claim.
 */
#include "playerdata/VyrDailyRewardManager.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"

namespace {

constexpr const char* kDayKey = "OldDayOpenGame";
constexpr const char* kOpenCountKey = "OldDayOpenGameCount";
constexpr const char* kClaimedKey = "OldDayOpenGameCountDailyClaimed";

engine::PreferencesStore& Prefs() {
    return engine::Runtime::Current().Preferences();
}

}  // namespace

void VyrDailyRewardManager::OnFocus(bool) {
    if (IsCopy())
        return;
    if (OldDayOpenGame() == TodayString())
        return;
    SaveDayOpenGame(TodayString());
    // A count at the limit (only a corrupt store gets there) stays there rather than wrapping to negative.
    const int count = OpenGameCount();
    // An absent count reads as -1, so the first counted opening stores 0 and the second stores 1.
    SaveDayOpenGameCount(count == std::numeric_limits<int>::max() ? count : count + 1);
}

std::string VyrDailyRewardManager::TodayString() const {
    using namespace std::chrono;
    const auto local = engine::Runtime::Current().GetClock().NowLocal();
    const auto day = floor<days>(local);
    const year_month_day date(day);
    // Flooring to the day above keeps the time since midnight from going negative, and flooring to
    // minutes drops the seconds, so 14:37:05 and 14:37:52 give the same text.
    const hh_mm_ss time(floor<minutes>(local - day));
    const int minute = static_cast<int>(time.minutes().count());
    // yyyy-mm-dd HH:mm, with the minute where a month might be expected.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02u %02d:%02d", static_cast<int>(date.year()), minute,
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()), minute);
    return text;
}

std::string VyrDailyRewardManager::OldDayOpenGame() const {
    return Prefs().GetString(kDayKey, "");
}

void VyrDailyRewardManager::SaveDayOpenGame(const std::string& dayStr) {
    Prefs().SetString(kDayKey, dayStr);
}

int VyrDailyRewardManager::OpenGameCount() const {
    return Prefs().GetInt(kOpenCountKey, -1);
}

void VyrDailyRewardManager::SaveDayOpenGameCount(int count) {
    Prefs().SetInt(kOpenCountKey, count);
}

int VyrDailyRewardManager::OpenGameCountDailyClaimed() const {
    return Prefs().GetInt(kClaimedKey, -1);
}

void VyrDailyRewardManager::SaveDayOpenGameCountDailyClaimed(int count) {
    Prefs().SetInt(kClaimedKey, count);
}

// Afterwards the getters here return their defaults again. A live data that has already loaded
// keeps its value in memory and writes it back on its next Set.
void VyrDailyRewardManager::ResetData() {
    Prefs().DeleteAll();
}
