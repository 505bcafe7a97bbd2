#pragma once
// Placement of a user-interface object inside its parent's rect, in canvas units.
//   anchorMin / anchorMax  fractions of the parent's rect that the object's corners follow (equal: a fixed
//   size) pivot                  the fraction of the object's own rect that anchoredPosition places
//   anchoredPosition       offset of the pivot from the anchors' reference point
//   sizeDelta              the size beyond what the anchors span (the whole size when the anchors meet)
//   widthFromHeight        above 0, the width is that many times the height, about the pivot: with
//                          anchors that spread vertically, a round picture stays round as the canvas's
//                          height changes
// The rect is computed on request from the chain of parents up to the Canvas (whose rect is the screen in
// canvas units), so it never goes stale; the transform's own position and scale do not take part. Usage:
//   auto& r = o.AddComponent<RectLayout>();
//   r.anchorMin = r.anchorMax = {0.5f, 0.5f};  r.sizeDelta = {200, 80};
//   Rect rect = r.GetRect();

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectLayout : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    float widthFromHeight = 0;

    // The rect inside `parent`, the pure arithmetic behind GetRect.
    static Rect Compute(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                        Vec2 sizeDelta);

    // The rect inside `parent` with every field applied.
    Rect PlaceIn(const Rect& parent) const;
    // This object's rect in canvas units.
    Rect GetRect() const;
    // The rect it is placed in: the nearest parent RectLayout's, else an empty rect at the origin.
    Rect GetParentRect() const;
    float Width() const { return GetRect().width; }
    float Height() const { return GetRect().height; }
    // Gives the object this size along `axis` with its anchors kept (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    void Reflect(FieldVisitor& v) override;

  private:
    // The object's own canvas, if it has one: looked up again only when the object's components change (or
    // the one found is destroyed), since every rect in a canvas asks it up the chain of parents.
    const Canvas* OwnCanvas() const;
    mutable const Canvas* canvas_ = nullptr;
    // The components' version the canvas was found at, plus one (0: never looked).
    mutable std::uint64_t canvasFoundAt_ = 0;
};

}  // namespace engine
