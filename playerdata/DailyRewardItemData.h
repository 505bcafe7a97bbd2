#pragma once
// One row of the daily reward: its day number (compared with the stored counts, shown in the cell title), the
// reward's name and icon, and the diamonds a claim credits. Edited as rows of VyrDailyRewardDataSystem.

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

struct DailyRewardItemData {
    int Day = 0;
    std::string RewardName;
    // A sprite; held as a plain asset reference until the UI layer's sprite type is in this tree.
    engine::Ref<engine::Asset> Icon;
    int Amount = 0;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("Day", Day);
        v.Field("RewardName", RewardName);
        v.Field("Icon", Icon);
        v.Field("Amount", Amount);
    }
};
