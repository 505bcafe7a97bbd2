/*
 * Fills a reward cell's labels and icons from one row and passes its button click to the callback
 * received at set-up, with the cell itself as the argument.
 */
#include "playerdata/VyrDefaultDailyItem.h"

#include <string>
#include <utility>

void VyrDefaultDailyItem::SetUp(const DailyRewardItemData& data, ClaimedCallback callback) {
    // Replaces the callback of an earlier SetUp, so a cell that is set up again reports only its
    // latest row.
    claimedCallback = std::move(callback);
    Day = data.Day;
    for (const auto& title : titleTexts) {
        if (title)
            title->text = "DAY " + std::to_string(Day);
    }
    for (const auto& label : itemTexts) {
        if (label)
            label->text = data.RewardName;
    }
    for (const auto& icon : icons) {
        if (icon)
            icon->sprite = data.Icon;
    }
}

void VyrDefaultDailyItem::ClaimedButtonClick() {
    // A copy: the callback may set up the cell again while it runs.
    if (const ClaimedCallback callback = claimedCallback)
        callback(*this);
}

void VyrDefaultDailyItem::Reflect(engine::FieldVisitor& v) {
    VyrDailyItem::Reflect(v);
    v.Field("titleTexts", titleTexts);
    v.Field("itemTexts", itemTexts);
    v.Field("icons", icons);
}
