/*
 * Shares a drag between this scroll view and the one around it. OnBeginDrag starts the gesture in
 * both and sets enteringDrag; the first OnDrag compares the distances moved, ends the drag in the
 * view that loses and notes the outcome in sendToOuter. Later OnDrag calls follow that flag until
 * OnEndDrag clears it.
 */
#include "util/VyrInnerScrollRect.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using engine::PointerButton;
using engine::PointerEventData;
using engine::ScrollView;

engine::Ref<ScrollView> VyrInnerScrollRect::FindParentScrollView() const {
    // Starts at the parent, so this view never finds itself.
    for (engine::Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        if (auto* scroll = t->GetSceneObject().GetComponent<ScrollView>())
            return scroll;
    }
    return nullptr;
}

void VyrInnerScrollRect::OnFirstFrame() {
    ScrollView::OnFirstFrame();
    outerScroll = FindParentScrollView();
}

void VyrInnerScrollRect::OnPotentialDrag(PointerEventData& data) {
    if (outerScroll)
        outerScroll->OnPotentialDrag(data);
    ScrollView::OnPotentialDrag(data);
}

void VyrInnerScrollRect::OnBeginDrag(PointerEventData& data) {
    // Begin, drag and end all ignore other buttons, so these cannot disturb the flags of a
    // left-button gesture.
    if (data.button != PointerButton::Left)
        return;
    enteringDrag = true;
    if (outerScroll)
        outerScroll->OnBeginDrag(data);
    ScrollView::OnBeginDrag(data);
}

void VyrInnerScrollRect::OnDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    if (enteringDrag && outerScroll) {
        // Measured from the press point. With a horizontal outer view, a move from (100, 100) to
        // (112, 95) gives 12 > 5 and goes outward; with a vertical one, 12 <= 5 fails and the drag
        // stays here.
        const float dx = std::abs(data.pressPosition.x - data.position.x);
        const float dy = std::abs(data.pressPosition.y - data.position.y);
        // Only the outer view's horizontal flag counts; a tie goes to the vertical axis.
        const bool alongOuter = outerScroll->horizontal ? dx > dy : dx <= dy;
        if (alongOuter) {
            sendToOuter = true;
            // This view began the drag too, so its part is closed before the outer view carries
            // on.
            ScrollView::OnEndDrag(data);
        } else if (sendToOuter) {
            ScrollView::OnEndDrag(data);
        } else {
            outerScroll->OnEndDrag(data);
        }
    }
    enteringDrag = false;
    if (sendToOuter) {
        outerScroll->OnDrag(data);
    } else {
        ScrollView::OnDrag(data);
    }
}

void VyrInnerScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    if (sendToOuter) {
        outerScroll->OnEndDrag(data);
        // Left set, the flag would send the next gesture outward even if it moved along this
        // view's axis.
        sendToOuter = false;
    }
    ScrollView::OnEndDrag(data);
}
