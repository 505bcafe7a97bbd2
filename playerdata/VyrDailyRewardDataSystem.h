#pragma once
// The daily reward rows, as a data asset ("<path>.data.json", type "VyrDailyRewardDataSystem"):
//   {"type": "VyrDailyRewardDataSystem", "fields": {"DailyRewardsDatas": [{"Day": 0, "RewardName": "Gem",
//    "Amount": 5}], "dayTime": 86400}}
// It also holds a self-contained reward counter based on elapsed time (DayReward): reward n is granted once
// dayTime seconds have passed since the previous grant (the first at once), until the rows run out. The
// counter lives in the preferences store: "DailyReward" (int, default 1) and "Reward_Clamp_DateTime", the
// local date and time of the last grant as "yyyy-MM-dd HH:mm:ss" (to the second, the same in every culture).
// A clamp text in any other form makes CheckReward and DayReward fail with a FormatError and leaves the store
// as it was.
// Usage:
//   auto* rewards = runtime.GetResources().Load<VyrDailyRewardDataSystem>("Data/DailyRewards");
//   if (const DailyRewardItemData* row = rewards->GetRewardItem(3)) { ... }
//   int granted = rewards->DayReward();   // 1, 2, ... or -1
// Released while the runtime it was made in is still current (a packaged asset also when that runtime ends),
// the asset stores the clamp time of that moment.
// Main thread only.

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "playerdata/DailyRewardItemData.h"

namespace engine {
class Runtime;
}

class VyrDailyRewardDataSystem : public engine::DataAsset {
  public:
    VyrDailyRewardDataSystem();
    ~VyrDailyRewardDataSystem() override;

    // The rows, in display order.
    std::vector<DailyRewardItemData> DailyRewardsDatas;
    // The least time between two grants of DayReward, in seconds.
    int dayTime = 86400;

    // The row with this day number (the first such row), or nullptr. The day table is filled from the rows on
    // the first call that finds it empty; later changes to the rows do not reach it.
    const DailyRewardItemData* GetRewardItem(int day);
    // The next reward number to grant, or -1 when none is due.
    int DayReward();
    // True once dayTime seconds have passed since the stored clamp time.
    bool CheckReward();

    void Reflect(engine::FieldVisitor& v) override;

    // The clamp text of a local date and time (years 1 to 9999), and back (FormatError for any other text).
    static std::string FormatClampDateTime(std::chrono::sys_seconds local);
    static std::chrono::sys_seconds ParseClampDateTime(const std::string& text);

  private:
    void SetRewardClampDateTime();
    void GenerateHashtable();

    std::unordered_map<int, DailyRewardItemData> hashtable;
    // The runtime that was current when the asset was made: the only one whose store it writes when released.
    engine::Runtime* owner_ = nullptr;
};
