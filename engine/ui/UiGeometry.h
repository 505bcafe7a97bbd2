#pragma once
// The user interface's geometry, in one place for drawing (the renderers), input (the event system and the
// pointer router), the driver and the monkey, so that what is drawn where is what is hit there.
//   - Canvases: the outermost active ones, in drawing order (sortingOrder, then the scene's root order); a
//     canvas inside another is part of the outer one's tree.
//   - Placement: an object's rect as RectLayout computes it, and the map from that rect to its canvas's
//     units made of the rotation (about z) and scale of its transform and its ancestors', each about its own
//     pivot. A plain tree has the identity map, so its placement is its rect.
//   - Masks: a RectMask clips its subtree to the bounds of its own placement.
//   - Hits: the topmost active, enabled Graphic with raycastTarget whose placement (clipped) holds the point;
//     later siblings and deeper objects are on top. From it, the nearest active handler up the hierarchy.
// Usage:
//   UiGeometry::Walk(*canvas, [](const SceneObject& o, const UiPlacement& at, const Rect* clip) { ... });
//   Graphic* hit = UiGeometry::Raycast(runtime, {540, 960});
//   const Component* click = UiGeometry::NearestHandler<ClickHandler>(hit->GetSceneObject());
// Main thread only; nothing is cached, so every answer is the scene's state of that moment.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class Runtime;

// A 2-D affine map in canvas units: (x, y) goes to (a x + c y + tx, b x + d y + ty).
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`: (this * inner)(p) = this(inner(p)).
    UiMatrix operator*(const UiMatrix& inner) const;
    // Rotation by `degrees` (counter-clockwise, y up) and scaling, both about `pivot`.
    static UiMatrix About(Vec2 pivot, float degrees, Vec2 scale);
    // None when the map squashes everything onto a line or a point (a scale of 0).
    std::optional<UiMatrix> Inverse() const;
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // The rotation of the x axis, in degrees counter-clockwise, and the lengths the unit axes get.
    float Degrees() const;
    Vec2 AxisScale() const;
    bool operator==(const UiMatrix&) const = default;
};

struct UiPlacement {
    Rect rect;
    UiMatrix toCanvas;

    // The smallest upright rect that holds the placed rect.
    Rect Bounds() const;
    Vec2 Center() const { return toCanvas.Apply(rect.Center()); }
    bool Contains(Vec2 canvasPoint) const;
};

class UiGeometry {
  public:
    UiGeometry() = delete;

    static std::optional<Rect> Intersect(const Rect& a, const Rect& b);
    static const SceneObject* Parent(const SceneObject& object);

    static std::vector<Canvas*> CanvasesInOrder(const Runtime& runtime);
    // Where the picture behind the app (the backdrop video) goes, in pixels from the bottom-left: the part of
    // the screen left of the first besideBackdrop canvas when that one has moved to the right edge, else the
    // whole screen.
    static Rect BackdropArea(Runtime& runtime);
    // The outermost canvas over the object (its own among them); nullptr when none.
    static const Canvas* OuterCanvas(const SceneObject& object);

    // Where the object is (it need not be active). Without a RectLayout it takes its parent's rect.
    static UiPlacement Place(const SceneObject& object);
    // What the masks over the object (its own among them) leave of `area` (canvas units); none when nothing.
    static std::optional<Rect> Unmasked(const SceneObject& object, Rect area);

    // Visits the active part of a canvas's tree in drawing order, each object with its placement and the clip
    // of the masks over it (nullptr when none). A subtree whose mask leaves nothing is not visited.
    using Visitor = std::function<void(const SceneObject&, const UiPlacement&, const Rect* clip)>;
    static void Walk(const Canvas& canvas, const Visitor& visit);

    // The topmost widget that takes a hit at a screen point (pixels from the bottom-left), or nullptr.
    static Graphic* Raycast(const Runtime& runtime, Vec2 screenPosition);

    // The nearest active and enabled handler up from `from` (itself first).
    template <class Handler>
    static Component* NearestHandler(const SceneObject& from) {
        for (const SceneObject* at = &from; at; at = Parent(*at)) {
            for (const auto& c : at->Components()) {
                if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
                    return c.get();
            }
        }
        return nullptr;
    }

    // Whether a press at the screen point reaches `target`: the widget hit hands it to the target's own
    // nearest handler, or, for a target without one, the widget hit is the target or inside it. `hit` gets
    // the widget hit (nullptr for none).
    template <class Handler>
    static bool Reaches(const Runtime& runtime, const SceneObject& target, Vec2 screenPosition,
                        const Graphic** hit = nullptr);

    static bool IsWithin(const SceneObject& object, const SceneObject& ancestor);

  private:
    static const SceneObject& ObjectOf(const Graphic& graphic);
};

template <class Handler>
bool UiGeometry::Reaches(const Runtime& runtime, const SceneObject& target, Vec2 screenPosition,
                         const Graphic** hit) {
    const Graphic* found = Raycast(runtime, screenPosition);
    if (hit)
        *hit = found;
    if (!found)
        return false;
    const SceneObject& hitObject = ObjectOf(*found);
    const Component* wanted = NearestHandler<Handler>(target);
    return wanted ? NearestHandler<Handler>(hitObject) == wanted : IsWithin(hitObject, target);
}

}  // namespace engine
