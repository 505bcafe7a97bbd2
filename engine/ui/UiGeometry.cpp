/*
 * Turns the scene tree into placements, clips and hits. PlaceIn derives one object's rect and map
 * from its parent's; Place repeats it from the root down to one object, while WalkTree carries it
 * through a canvas's tree together with the clip. Raycast is a Walk over the canvases in drawing
 * order, so a hit follows the same order and clips as a visit. Rects stay upright and unscaled,
 * and rotation and scale live only in the map, so Bounds and Contains go through it.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"

namespace engine {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// The object's own rect and its map, given its parent's: what Place and Walk both build on.
UiPlacement PlaceIn(const SceneObject& object, const UiPlacement& parent) {
    UiPlacement placed;
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        // A canvas's rect is its screen area, wherever its object sits.
        placed.rect = canvas->GetCanvasRect();
        // The map stays the identity: a canvas starts its own units and takes nothing from its
        // parent's placement.
        return placed;
    }
    const auto* layout = object.GetComponent<RectLayout>();
    placed.rect = layout ? layout->PlaceIn(parent.rect) : parent.rect;
    placed.toCanvas = parent.toCanvas;
    const Transform& t = object.GetTransform();
    const Quat q = t.GetLocalRotation();
    const Vec3 s = t.GetLocalScale();
    // User-interface objects turn about z only; the common unturned, unscaled object costs nothing.
    if (q.z == 0 && s.x == 1 && s.y == 1)
        return placed;
    // The pivot is a fraction of the rect, turned here into a point in the same units as the rect.
    const Vec2 pivot = layout ? Vec2{placed.rect.x + placed.rect.width * layout->pivot.x,
                                     placed.rect.y + placed.rect.height * layout->pivot.y}
                              : placed.rect.Center();
    // For a turn about z, q.z and q.w are the sine and cosine of half the angle: both 0.7071 give
    // 45 degrees, doubled to 90.
    const float degrees = 2 * std::atan2(q.z, q.w) * kDegrees;
    // The object's own turn applies first and its ancestors' after it; swapping the factors would
    // turn it about the wrong point.
    placed.toCanvas = parent.toCanvas * UiMatrix::About(pivot, degrees, {s.x, s.y});
    return placed;
}

// The clip a mask on `object` adds to the one over it; false when nothing is left.
bool ClipBy(const SceneObject& object, const UiPlacement& placed, std::optional<Rect>& clip) {
    if (!object.GetComponent<RectMask>() || !object.GetComponent<RectLayout>())
        return true;
    const Rect own = placed.Bounds();
    // An empty clip on entry means no mask so far, but after Intersect it means nothing is left;
    // the return value tells the two apart.
    clip = clip ? UiGeometry::Intersect(*clip, own) : std::optional<Rect>(own);
    return clip.has_value();
}

// The clip is passed by value, so a mask narrows it for its own subtree and not for its siblings.
// Parents are visited before children and children by index, which makes later visits lie on top.
void WalkTree(const SceneObject& object, const UiPlacement& parent, std::optional<Rect> clip,
              const UiGeometry::Visitor& visit) {
    if (!object.IsActiveInHierarchy())
        return;
    const UiPlacement placed = PlaceIn(object, parent);
    if (!ClipBy(object, placed, clip))
        return;
    // The pointer refers to this call's local clip, so a visitor must not keep it after returning.
    visit(object, placed, clip ? &*clip : nullptr);
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        WalkTree(t.GetChild(i)->GetSceneObject(), placed, clip, visit);
}

}  // namespace

UiMatrix UiMatrix::operator*(const UiMatrix& o) const {
    // The inner map's two axes go through the linear part only, its translation through the whole
    // map.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

UiMatrix UiMatrix::About(Vec2 pivot, float degrees, Vec2 scale) {
    const float radians = degrees / kDegrees;
    const float cos = std::cos(radians), sin = std::sin(radians);
    // Translate the pivot to the origin, scale, rotate, translate back.
    UiMatrix m{cos * scale.x, sin * scale.x, -sin * scale.y, cos * scale.y, 0, 0};
    // The shift is whatever puts the pivot back. For 90 degrees about (10, 0), the pivot first
    // lands on (0, 10), so the shift is (10, -10).
    const Vec2 moved = m.Apply(pivot);
    m.tx = pivot.x - moved.x;
    m.ty = pivot.y - moved.y;
    return m;
}

std::optional<UiMatrix> UiMatrix::Inverse() const {
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f)
        return std::nullopt;
    const UiMatrix inv{d / det, -b / det, -c / det, a / det, 0, 0};
    // inv has no translation yet, so this undoes only the linear part of the shift; its negative
    // is the inverse's translation.
    const Vec2 t = inv.Apply({tx, ty});
    return UiMatrix{inv.a, inv.b, inv.c, inv.d, -t.x, -t.y};
}

float UiMatrix::Degrees() const {
    return std::atan2(b, a) * kDegrees;
}

Vec2 UiMatrix::AxisScale() const {
    return {std::hypot(a, b), std::hypot(c, d)};
}

Rect UiPlacement::Bounds() const {
    if (toCanvas.IsIdentity())
        return rect;
    const Vec2 corners[] = {toCanvas.Apply(rect.Min()), toCanvas.Apply({rect.x + rect.width, rect.y}),
                            toCanvas.Apply(rect.Max()), toCanvas.Apply({rect.x, rect.y + rect.height})};
    // All four corners count, since a turn can make any of them the extreme: a 4 by 2 rect at the
    // origin turned 90 degrees about it gets the bounds (-2, 0, 2, 4).
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiPlacement::Contains(Vec2 canvasPoint) const {
    if (toCanvas.IsIdentity())
        return rect.Contains(canvasPoint);
    // The point is taken back into the upright rect's space. An object squashed flat has no
    // inverse and contains nothing.
    const auto inverse = toCanvas.Inverse();
    return inverse && rect.Contains(inverse->Apply(canvasPoint));
}

std::optional<Rect> UiGeometry::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that merely touch do not intersect, so a result has a positive width and height.
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

const SceneObject* UiGeometry::Parent(const SceneObject& object) {
    const Transform* parent = object.GetTransform().GetParent();
    return parent ? &parent->GetSceneObject() : nullptr;
}

bool UiGeometry::IsWithin(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* at = &object; at; at = Parent(*at)) {
        if (at == &ancestor)
            return true;
    }
    return false;
}

const SceneObject& UiGeometry::ObjectOf(const Graphic& graphic) {
    return graphic.GetSceneObject();
}

std::vector<Canvas*> UiGeometry::CanvasesInOrder(const Runtime& runtime) {
    std::vector<Canvas*> canvases;
    for (SceneObject* root : runtime.Roots()) {
        for (Canvas* c : root->GetComponentsInChildren<Canvas>()) {
            // The search for an outer canvas starts at the parent, so a canvas cannot count as its
            // own.
            const Transform* parent = c->GetTransform().GetParent();
            if (c->IsActiveAndEnabled() &&
                (!parent || !parent->GetSceneObject().GetComponentInParent<Canvas>()))
                canvases.push_back(c);
        }
    }
    // Stable, so canvases of equal sortingOrder keep the root order they were collected in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

Rect UiGeometry::BackdropArea(Runtime& runtime) {
    const Device& device = runtime.GetDevice();
    const Rect screen{0, 0, static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
    for (const Canvas* canvas : CanvasesInOrder(runtime)) {
        if (!canvas->besideBackdrop)
            continue;
        // Only the first such canvas decides. On a screen 1920 wide, a canvas 600 wide at x 1320
        // reaches the right edge and exceeds its centred margin of 660, so the backdrop gets 0 to
        // 1320. Half a pixel is allowed for rounding.
        const Rect area = canvas->ScreenArea();
        // Moved aside: it reaches the right edge and leaves more than its centred margin at the left.
        if (area.x > 0 && area.x + area.width >= screen.width - 0.5f &&
            area.x > (screen.width - area.width) / 2 + 0.5f)
            return {0, 0, area.x, screen.height};
        return screen;
    }
    return screen;
}

const Canvas* UiGeometry::OuterCanvas(const SceneObject& object) {
    const Canvas* outer = nullptr;
    for (const SceneObject* at = &object; at; at = Parent(*at)) {
        // No early stop: the last canvas met on the way up is the outermost.
        if (const auto* canvas = at->GetComponent<Canvas>())
            outer = canvas;
    }
    return outer;
}

UiPlacement UiGeometry::Place(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* at = &object; at; at = Parent(*at))
        chain.push_back(at);
    UiPlacement placed;
    // Root first, because each placement needs its parent's finished.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        placed = PlaceIn(**it, placed);
    return placed;
}

std::optional<Rect> UiGeometry::Unmasked(const SceneObject& object, Rect area) {
    std::optional<Rect> left = area;
    for (const SceneObject* at = &object; at && left; at = Parent(*at)) {
        // Masks only intersect, so going upward gives the same result as going down.
        if (at->GetComponent<RectMask>() && at->GetComponent<RectLayout>())
            left = Intersect(*left, Place(*at).Bounds());
    }
    return left;
}

void UiGeometry::Walk(const Canvas& canvas, const Visitor& visit) {
    // The empty starting placement is never used, as the canvas's own object takes the canvas
    // rect.
    WalkTree(canvas.GetSceneObject(), UiPlacement{}, std::nullopt, visit);
}

Graphic* UiGeometry::Raycast(const Runtime& runtime, Vec2 screenPosition) {
    Graphic* hit = nullptr;
    for (const Canvas* canvas : CanvasesInOrder(runtime)) {
        const Vec2 point = canvas->ScreenToCanvas(screenPosition);
        Walk(*canvas, [&](const SceneObject& o, const UiPlacement& at, const Rect* clip) {
            if (clip && !clip->Contains(point))
                return;
            for (Graphic* g : o.GetComponents<Graphic>()) {
                // Later finds replace earlier ones, so the last one drawn wins; stopping at the
                // first would return the bottommost.
                if (g->raycastTarget && g->IsActiveAndEnabled() && at.Contains(point))
                    hit = g;
            }
        });
    }
    return hit;
}

}  // namespace engine
