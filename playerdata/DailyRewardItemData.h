#pragma once
// One row of the daily reward: its day number (compared with the stored counts, shown in the cell title), the
// reward's name and icon, and the diamonds a claim credits. Edited as rows of VyrDailyRewardDataSystem.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

struct DailyRewardItemData {
    int Day = 0;
    std::string RewardName;
    engine::Ref<engine::Sprite> Icon;
    int Amount = 0;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("Day", Day);
        v.Field("RewardName", RewardName);
        v.Field("Icon", Icon);
        v.Field("Amount", Amount);
    }
};
