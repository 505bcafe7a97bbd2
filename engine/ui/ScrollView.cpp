/*
 * Moves a content rect behind a view by dragging and, after release, by inertia. OnBeginDrag
 * records where pointer and content started, OnDrag places the content relative to that, and
 * OnFrame measures the velocity during the drag and plays it out afterwards. Both kinds of
 * movement go through SetContentPosition, which keeps the content within the view's limits.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {

// Returns the shift that brings the content back in range along one axis. For a view of 0..100,
// content at 20..320 is moved by -20 and content at -250..50 by 50; content that covers the view
// stays.
float AxisOffset(float viewMin, float viewSize, float contentMin, float contentSize, bool alignHigh) {
    if (contentSize <= viewSize) {
        // Short content rests against the start edge: the top for vertical lists, the left for rows.
        return alignHigh ? (viewMin + viewSize) - (contentMin + contentSize) : viewMin - contentMin;
    }
    if (contentMin > viewMin)
        return viewMin - contentMin;
    if (contentMin + contentSize < viewMin + viewSize)
        return (viewMin + viewSize) - (contentMin + contentSize);
    return 0;
}

}  // namespace

Vec2 ScrollView::ClampOffset(const Rect& view, const Rect& c, bool horizontal, bool vertical) {
    return {horizontal ? AxisOffset(view.x, view.width, c.x, c.width, false) : 0,
            vertical ? AxisOffset(view.y, view.height, c.y, c.height, true) : 0};
}

Rect ScrollView::GetViewRect() const {
    if (viewport)
        return viewport->GetRect();
    if (auto* own = GetSceneObject().GetComponent<RectLayout>())
        return own->GetRect();
    return {};
}

// Turns screen pixels into canvas units: at a scale factor of 2, 10 pixels are 5 units.
float ScrollView::PixelsToUnits() const {
    const Canvas* canvas = GetSceneObject().GetComponentInParent<Canvas>();
    return canvas ? 1.0f / canvas->ScaleFactor() : 1.0f;
}

void ScrollView::SetContentPosition(Vec2 anchoredPosition) {
    if (!content)
        return;
    const Vec2 before = content->anchoredPosition;
    if (!horizontal)
        anchoredPosition.x = before.x;
    if (!vertical)
        anchoredPosition.y = before.y;
    // The wanted position is applied first, because the clamp needs the content's rect as it would
    // be there.
    content->anchoredPosition = anchoredPosition;
    content->anchoredPosition += ClampOffset(GetViewRect(), content->GetRect(), horizontal, vertical);
}

void ScrollView::OnPotentialDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    velocity_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !content)
        return;
    dragging_ = true;
    velocity_ = {};
    // From the press, so that the content stays under the finger once the drag threshold is passed.
    pointerStart_ = data.pressPosition;
    contentStart_ = content->anchoredPosition;
    lastFramePosition_ = contentStart_;
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !dragging_ || !content)
        return;
    // Measured from the start of the drag, not added up per event, so after pulling past an end
    // the content moves again only once the pointer has come back.
    const Vec2 moved = (data.position - pointerStart_) * PixelsToUnits();
    SetContentPosition(contentStart_ + moved);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    // The velocity is kept, for OnFrame to glide on with.
    dragging_ = false;
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::OnFrame() {
    if (!content)
        return;
    const float dt = static_cast<float>(Runtime::Current().GetTime().UnscaledDeltaTime());
    // Also protects the division by dt below.
    if (dt <= 0)
        return;
    if (dragging_) {
        // Smoothed so that one uneven frame does not fling the content.
        const Vec2 now = content->anchoredPosition;
        const Vec2 frameVelocity = (now - lastFramePosition_) * (1 / dt);
        // The newest frame weighs dt * 10, at most 1: from rest, 10 units in 0.02 s is 500 a
        // second, of which a fifth, 100, is taken.
        velocity_ = velocity_ + (frameVelocity - velocity_) * std::min(1.0f, dt * 10);
        lastFramePosition_ = now;
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0))
        return;
    const Vec2 before = content->anchoredPosition;
    SetContentPosition(before + velocity_ * dt);
    const Vec2 after = content->anchoredPosition;
    // An axis that hit its limit stops.
    const Vec2 expected = before + velocity_ * dt;
    if (std::abs(after.x - expected.x) > 1e-3f)
        velocity_.x = 0;
    if (std::abs(after.y - expected.y) > 1e-3f)
        velocity_.y = 0;
    // The rate is the share of velocity left after one second, whatever the frame rate: 0.25 over
    // half a second halves it. Decay alone would approach zero ever more slowly, so speeds below 1
    // are cut to a stop.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.Length() < 1)
        velocity_ = {};
}

void ScrollView::Reflect(FieldVisitor& v) {
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
}

}  // namespace engine
