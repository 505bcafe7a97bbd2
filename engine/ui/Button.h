#pragma once
// A clickable control: the widget under it (an Image, say) takes the hit, the button runs onClick when it is
// clicked while interactable.
// Usage:
//   button.onClick.AddListener([this] { startBtnClick(); });

#include "engine/core/Component.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/EventList.h"

namespace engine {

class Button : public Component, public ClickHandler {
  public:
    bool interactable = true;
    EventList onClick;

    // What a click does: runs onClick when interactable and active. Also the driver's tap.
    void Press();
    void OnPointerClick(PointerEventData&) override { Press(); }

    void Reflect(FieldVisitor& v) override {
        v.Field("interactable", interactable);
        v.Field("onClick", onClick);
    }
};

}  // namespace engine
