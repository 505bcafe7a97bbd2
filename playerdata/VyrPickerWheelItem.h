#pragma once
// The component on each item of the picker wheel: shows the item's icon and amount, and counts what the
// player won on it in the preferences store, one integer entry per item name (default 0).
// The name and amount live in memory only, set by SetItem: an item made before this launch (one prepared in
// a template) has no name until the wheel is generated again, and its wins are not counted.
// Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"

class VyrPickerWheelItem : public engine::Component {
  public:
    // Inspector fields.
    engine::Ref<engine::Image> ItemImage;
    engine::Ref<engine::TextLabel> AmountText;

    // Names the item and shows `sprite` and `amount` (in decimal). NullReferenceError, with nothing changed,
    // when either widget is missing.
    void SetItem(const std::string& name, const engine::Ref<engine::Sprite>& sprite, int amount);
    // Adds the amount to the item's counter (saturating at the int range). An item without a name writes a
    // warning and stores nothing.
    void GetReward();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("ItemImage", ItemImage);
        v.Field("AmountText", AmountText);
    }

  private:
    std::string ItemName;
    int Amount = 0;
};
