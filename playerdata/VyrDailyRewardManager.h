#pragma once
// Counts the days on which the app was opened and the daily rewards claimed, in the preferences store:
//   "OldDayOpenGame"                   text, the day text of the last counted opening (default empty)
//   "OldDayOpenGameCount"              int, openings counted (default -1)
//   "OldDayOpenGameCountDailyClaimed"  int, rewards claimed (default -1)
// Every focus change (gained or lost) counts an opening when the local day text differs from the stored one.
// The day text follows the pattern "yyyy-mm-dd HH:mm" in which both "mm" are the minute, so it changes once a
// minute ("2024-37-15 14:37" at 14:37 on the 15th): the count rises at most once per clock minute. Stored
// texts rely on that pattern, so it is kept as it is.
// Usage:
//   VyrDailyRewardManager& m = *VyrDailyRewardManager::Instance;
//   m.SaveDayOpenGameCountDailyClaimed(m.OpenGameCountDailyClaimed() + 1);
// The first manager claims Instance for as long as its scene lives (it is not kept across scene loads); a
// later one destroys its own scene object and does nothing else. Main thread only.

#include <string>

#include "engine/core/Ref.h"
#include "framework/PersistentSingleton.h"
#include "framework/VyrMono.h"

class VyrDailyRewardManager
    : public TSDK::PersistentSingleton<
          VyrDailyRewardManager, TSDK::SingletonRules{.keepAcrossLoads = false, .destroyCopiesAtOnce = false},
          VyrMono> {
  public:
    // The live manager; absent until one has been created.
    static inline engine::Ref<VyrDailyRewardManager>& Instance = Claimed();

    int OpenGameCount() const;
    void SaveDayOpenGameCount(int count);
    int OpenGameCountDailyClaimed() const;
    void SaveDayOpenGameCountDailyClaimed(int count);
    // Deletes every entry of the preferences store, those of other modules included.
    void ResetData();

  protected:
    void OnFocus(bool focused) override;

  private:
    std::string TodayString() const;
    std::string OldDayOpenGame() const;
    void SaveDayOpenGame(const std::string& dayStr);
};
