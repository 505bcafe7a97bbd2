/*
 * Turns two stored counts and the cell's day number into one visible state object. UpdateUI runs
 * on each enable and asks the manager afresh through the two private getters, so the cell keeps no
 * copy of the counts that could go stale.
 */
#include "playerdata/VyrDailyItem.h"

#include "engine/core/Error.h"
#include "playerdata/VyrDailyRewardManager.h"

namespace {

VyrDailyRewardManager& Manager() {
    if (!VyrDailyRewardManager::Instance)
        throw engine::NullReferenceError("a daily reward cell needs a VyrDailyRewardManager in the scene");
    return *VyrDailyRewardManager::Instance;
}

}  // namespace

void VyrDailyItem::UpdateUI() {
    if (!inActiveDaily || !activeDaily || !receviedDaily) {
        throw engine::NullReferenceError("the daily reward cell '" + GetName() + "' lacks one of its state " +
                                         "objects (inActiveDaily, activeDaily, receviedDaily)");
    }
    // With Day 3, claimed 2 and opened 3 the cell is claimable; with opened 2 it is not yet; once
    // claimed reaches 3 it is received, whatever opened says.
    const int claimed = ClaimedDay();
    const int opened = OpenGameCount();
    const bool received = claimed >= Day;
    // Day - 1 in 64 bits: a row numbered at the bottom of the int range is never claimable, not undefined.
    const bool claimable = !received && claimed == static_cast<long long>(Day) - 1 && opened >= Day;
    inActiveDaily->SetActive(!received && !claimable);
    activeDaily->SetActive(claimable);
    receviedDaily->SetActive(received);
}

// Ignores both arguments, so Day and claimedCallback keep their values unless a subclass stores
// them.
void VyrDailyItem::SetUp(const DailyRewardItemData&, ClaimedCallback) {}

void VyrDailyItem::Reflect(engine::FieldVisitor& v) {
    v.Field("Day", Day);
    v.Field("inActiveDaily", inActiveDaily);
    v.Field("activeDaily", activeDaily);
    v.Field("receviedDaily", receviedDaily);
}

int VyrDailyItem::OpenGameCount() const {
    return Manager().OpenGameCount();
}

int VyrDailyItem::ClaimedDay() const {
    return Manager().OpenGameCountDailyClaimed();
}
