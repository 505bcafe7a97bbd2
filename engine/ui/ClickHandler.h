#pragma once
// Implemented by components that take clicks (buttons). A click is a press and a release over the same
// handler, with no drag in between; the event system finds the nearest active and enabled one up the
// hierarchy from the widget under the pointer.

#include "engine/ui/PointerEventData.h"

namespace engine {

class ClickHandler {
  public:
    virtual ~ClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace engine
