#pragma once
// Scrolls its content (a RectLayout, usually a child of the viewport) by dragging, along the axes allowed.
// The content never leaves the viewport uncovered: movement is clamped so that content larger than the
// viewport covers it, and smaller content sits at the top-left. With inertia the content glides on after a
// drag and slows down by decelerationRate per second. The drag handlers are virtual and public: a subclass
// may override them and call these, and pass gestures on to another scroll view. Only the primary (left)
// button scrolls. The viewport is `viewport` or, when empty, this object's own RectLayout.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectLayout;

class ScrollView : public Component, public DragHandler {
  public:
    Ref<RectLayout> content;
    Ref<RectLayout> viewport;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;

    // The move that brings `content` back inside the rules against `view`, per allowed axis.
    static Vec2 ClampOffset(const Rect& view, const Rect& content, bool horizontal, bool vertical);

    void OnPotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    bool IsDragging() const { return dragging_; }
    Vec2 GetVelocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    Rect GetViewRect() const;
    // Moves the content to an anchored position, clamped.
    void SetContentPosition(Vec2 anchoredPosition);

    void Reflect(FieldVisitor& v) override;

  protected:
    void OnFirstFrame() override {}
    void OnFrame() override;
    void OnDisable() override;
    // Canvas units per screen pixel of pointer movement.
    float PixelsToUnits() const;

  private:
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 velocity_;
    Vec2 lastFramePosition_;
};

}  // namespace engine
