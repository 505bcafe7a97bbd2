#pragma once
// Implemented by components that take drags (scroll views). The event system sends a gesture to the nearest
// active and enabled drag handler up the hierarchy from the widget under the press:
//   OnPotentialDrag at the press, OnBeginDrag once the pointer has moved past the drag threshold, OnDrag for
//   that and every later movement, OnEndDrag at the release.
// Handlers are public so that a handler may pass a gesture on to another one (a nested scroll view).

#include "engine/ui/PointerEventData.h"

namespace engine {

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnPotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData& data) = 0;
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
