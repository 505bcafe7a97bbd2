#pragma once
// Base of the widgets that draw something (Image, TextLabel): a colour, whether it takes pointer hits, and
// the preferred size that a ContentSizeFitter asks for. Its area is its scene object's RectLayout (added on
// creation when missing).

#include "engine/core/Color32.h"
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectLayout;

class Graphic : public Component {
  public:
    Color32 color;
    bool raycastTarget = true;

    // The object's RectLayout, added when it has none.
    RectLayout& Layout() const;
    Rect GetRect() const;

    virtual float PreferredWidth() { return 0; }
    virtual float PreferredHeight(float /*width*/) { return 0; }

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnCreate() override;
};

}  // namespace engine
