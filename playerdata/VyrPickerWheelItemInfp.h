#pragma once
// One segment of the picker wheel, edited as a row of the pop-up: the item's name (also the preferences key
// of its win counter), its icon and the amount a win credits.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace VyrUIManagerV2 {

class VyrPickerWheelItemInfp {
  public:
    std::string NameItem;
    engine::Ref<engine::Sprite> Icon;
    int Amount = 0;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("NameItem", NameItem);
        v.Field("Icon", Icon);
        v.Field("Amount", Amount);
    }

  private:
    // Kept with the record's shape; nothing reads it.
    [[maybe_unused]] const std::string& Title() const { return NameItem; }
};

}  // namespace VyrUIManagerV2
