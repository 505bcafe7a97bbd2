/*
 * Shows a wheel item's icon and amount, and adds a win to an integer kept in the preferences. The
 * name given to SetItem doubles as the key GetReward writes to, so SetItem has to come first, and
 * two items with the same name share one counter.
 */
#include "playerdata/VyrPickerWheelItem.h"

#include <limits>

#include "engine/runtime/Runtime.h"
#include "engine/storage/PreferencesStore.h"

void VyrPickerWheelItem::SetItem(const std::string& name, const engine::Ref<engine::Sprite>& sprite,
                                 int amount) {
    if (!ItemImage || !AmountText) {
        throw engine::NullReferenceError("the wheel item '" + GetName() + "' has no " +
                                         (ItemImage ? "AmountText" : "ItemImage"));
    }
    ItemName = name;
    Amount = amount;
    ItemImage->sprite = sprite;
    AmountText->text = std::to_string(amount);
}

void VyrPickerWheelItem::GetReward() {
    engine::Runtime& rt = engine::Runtime::Current();
    if (ItemName.empty()) {
        rt.GetLog().Warning("VyrPickerWheelItem '" + GetName() +
                            "': the item has no name (the wheel was not generated since launch); the win is "
                            "not counted");
        return;
    }
    // A name with no entry yet counts from 0, so with an Amount of 3 the stored total goes to 3,
    // then 6.
    engine::PreferencesStore& prefs = rt.Preferences();
    int total = 0;
    // A counter near the limit stays at it rather than wrapping round to a negative total.
    if (__builtin_add_overflow(prefs.GetInt(ItemName, 0), Amount, &total))
        total = Amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    prefs.SetInt(ItemName, total);
}
