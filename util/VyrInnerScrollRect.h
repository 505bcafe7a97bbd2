#pragma once
// A scroll view inside another one that scrolls along the other axis (a horizontal strip in a vertical
// list). Both views begin each drag; the gesture's first movement decides which one keeps it: a movement
// mostly along the outer view's axis hands the whole gesture to the outer view, any other leaves it with
// this one. Only the drag handlers differ from a plain scroll view. The outer view is the scroll view of the
// nearest ancestor, found once in the first-frame step; without one this is a plain scroll view.
// Main thread only (the event system calls the handlers).

#include "engine/core/Ref.h"
#include "engine/ui/ScrollView.h"

class VyrInnerScrollRect : public engine::ScrollView {
  public:
    // The scroll view of the nearest ancestor (the direct parent first), or absent.
    engine::Ref<engine::ScrollView> FindParentScrollView() const;

    void OnPotentialDrag(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

  protected:
    void OnFirstFrame() override;

  private:
    engine::Ref<engine::ScrollView> outerScroll;
    // The gesture under way belongs to the outer view.
    bool sendToOuter = false;
    // A gesture has begun and its first movement is still to come.
    bool enteringDrag = false;
};
