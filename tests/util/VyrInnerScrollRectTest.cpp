/*
 * Drives nested scroll views with simulated pointer events and checks which of them moves. A
 * fixture builds the scene in its own test world, an outer view along one axis and the tested
 * inner view along the other, and notes where both contents start. A gesture is a press, two
 * movements with a frame after each, and a release; the tests then compare how far each content
 * has gone from its start. The fixture runs a frame before the first press, since that is when the
 * inner view finds its outer one.
 */
#include "util/VyrInnerScrollRect.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "support/TestWorld.h"

using engine::PointerButton;
using engine::RectLayout;
using engine::SceneObject;
using engine::ScrollView;
using engine::Vec2;

namespace {

enum class Axis { Horizontal, Vertical };

// A full-screen outer scroll view along `outerAxis` whose content holds a 400-unit inner view along the other
// axis, near the top of the screen. One screen pixel is one canvas unit; both contents start mid-way, so
// either can move both ways. Without an outer view the inner one sits straight on the canvas.
class NestedScrolls {
  public:
    // Builds from the outside in: the canvas, the outer view if asked for, then the inner view
    // below the outer content or straight below the canvas. The start positions are read after
    // MakeContent has scrolled the contents to the middle, so movements are measured from there
    // and not from zero.
    explicit NestedScrolls(std::optional<Axis> outerAxis) {
        canvas.AddComponent<engine::Canvas>();
        SceneObject* innerParent = &canvas;
        if (outerAxis) {
            SceneObject& view = world.rt.CreateSceneObject("Outer", &canvas.GetTransform());
            Stretch(view.AddComponent<RectLayout>());
            view.AddComponent<engine::Image>();
            outer = &view.AddComponent<ScrollView>();
            outerContent = &MakeContent(view, *outer, *outerAxis);
            outerStart = outerContent->anchoredPosition;
            innerParent = &outerContent->GetSceneObject();
        }
        SceneObject& view = world.rt.CreateSceneObject("Inner", &innerParent->GetTransform());
        auto& layout = view.AddComponent<RectLayout>();
        // An empty optional is unequal to any axis, so without an outer view the inner one is
        // horizontal.
        const bool innerHorizontal = outerAxis != Axis::Horizontal;
        // A strip across a vertical list, a column across a horizontal one, covering the press point.
        layout.anchorMin = layout.anchorMax = {0.5f, 0.5f};
        layout.sizeDelta = innerHorizontal ? Vec2{1080, 400} : Vec2{400, 1920};
        view.AddComponent<engine::Image>();
        inner = &view.AddComponent<VyrInnerScrollRect>();
        innerContent = &MakeContent(view, *inner, innerHorizontal ? Axis::Horizontal : Axis::Vertical);
        innerStart = innerContent->anchoredPosition;
        world.Frames(1);  // the first-frame step finds the outer view
        // A fixed point on the screen. The inner view travels with the outer content, so a test
        // that has scrolled the outer view has to take the point again before its next press.
        start = PressPoint();
    }

    // Where a press lands on the inner view: its centre on screen.
    Vec2 PressPoint() const { return inner->GetViewRect().Center(); }
    // Zero without an outer view, so the question can be asked of either arrangement.
    Vec2 OuterMoved() const { return outerContent ? outerContent->anchoredPosition - outerStart : Vec2{}; }
    Vec2 InnerMoved() const { return innerContent->anchoredPosition - innerStart; }

    // Has to stay the first member: the canvas and the event system below are created through it,
    // and members are initialized in the order of their declaration.
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    engine::EventSystem& events = world.rt.CreateSceneObject("Events").AddComponent<engine::EventSystem>();
    // Stays null, like outerContent, when there is no outer axis.
    ScrollView* outer = nullptr;
    RectLayout* outerContent = nullptr;
    VyrInnerScrollRect* inner = nullptr;
    RectLayout* innerContent = nullptr;
    Vec2 outerStart, innerStart, start;

  private:
    // Anchors at opposite corners and no size difference make the rectangle cover its parent.
    static void Stretch(RectLayout& r) {
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
    }
    // Gives `scroll` a content 8000 units long that moves along `axis` alone and is stretched to
    // the view's size across it.
    RectLayout& MakeContent(SceneObject& view, ScrollView& scroll, Axis axis) {
        auto& content =
            world.rt.CreateSceneObject("Content", &view.GetTransform()).AddComponent<RectLayout>();
        const bool horizontal = axis == Axis::Horizontal;
        // The content hangs from the edge where scrolling begins: the left one for a row, the top
        // one for a list, as y points up. The pivot lies on the same edge, so position 0 shows the
        // beginning, and later parts come into view at a negative x or a positive y.
        content.anchorMin = horizontal ? Vec2{0, 0} : Vec2{0, 1};
        content.anchorMax = horizontal ? Vec2{0, 1} : Vec2{1, 1};
        content.pivot = horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
        content.sizeDelta = horizontal ? Vec2{8000, 0} : Vec2{0, 8000};
        scroll.content = content;
        scroll.horizontal = horizontal;
        scroll.vertical = !horizontal;
        // Without inertia the content stays where the drag left it, which lets the tests compare
        // exact offsets after the release.
        scroll.inertia = false;
        // 3000 units lie before this point and 5000, less the view's own length, after it. No
        // gesture here goes further than 300, so neither end cuts a movement short.
        scroll.SetContentPosition(horizontal ? Vec2{-3000, 0} : Vec2{0, 3000});
        return content;
    }
};

// Press, two movements (the first decides), release; offsets from the press point in screen pixels.
void Gesture(NestedScrolls& s, Vec2 first, Vec2 later, PointerButton button = PointerButton::Left) {
    s.events.PointerDown(s.start, button);
    s.events.PointerMove(s.start + first);
    s.world.Frames(1);
    // Measured from the press point, not from the first movement, so the gesture as a whole covers
    // `later` and not `first + later`.
    s.events.PointerMove(s.start + later);
    s.world.Frames(1);
    s.events.PointerUp(s.start + later, button);
}

// The outer view is not the direct parent, as its content lies between the two, so the search has
// to climb more than one step. With no scroll view above, the result is empty.
TEST(VyrInnerScrollRectTest, FindsTheNearestAncestorScrollView) {
    NestedScrolls nested(Axis::Vertical);
    EXPECT_EQ(nested.inner->FindParentScrollView().Get(), nested.outer);
    NestedScrolls alone(std::nullopt);
    EXPECT_FALSE(alone.inner->FindParentScrollView());
}

// The larger absolute component of the first movement decides. On a tie the vertical view takes
// the gesture: the outer one in a vertical list, the inner one in a horizontal row. Later movement
// does not change the taker: {5, -40} followed by {300, -45} still belongs to the list, which ends
// up 45 units down.
TEST(VyrInnerScrollRectTest, TheFirstMovementDecidesWhichViewScrollsTheWholeGesture) {
    enum class Taker { Outer, Inner };
    const struct {
        const char* name;
        Axis outer;
        Vec2 first, later;  // y up: {10, -40} is 10 right and 40 down
        Taker taker;
    } cases[] = {
        {"vertical list, mostly down", Axis::Vertical, {10, -40}, {60, -90}, Taker::Outer},
        {"vertical list, mostly right", Axis::Vertical, {40, -10}, {90, -60}, Taker::Inner},
        {"vertical list, tie", Axis::Vertical, {30, 30}, {30, 80}, Taker::Outer},
        {"vertical list, down then sideways", Axis::Vertical, {5, -40}, {300, -45}, Taker::Outer},
        {"vertical list, sideways then down", Axis::Vertical, {-40, 5}, {-45, -300}, Taker::Inner},
        {"horizontal row, mostly right", Axis::Horizontal, {40, -10}, {90, -60}, Taker::Outer},
        {"horizontal row, mostly up", Axis::Horizontal, {10, 40}, {60, 90}, Taker::Inner},
        {"horizontal row, tie", Axis::Horizontal, {-30, 30}, {-80, 30}, Taker::Inner},
    };
    for (const auto& c : cases) {
        // A new scene for each row, so that no position or decision is left from the one before.
        NestedScrolls s(c.outer);
        s.events.PointerDown(s.start);
        s.events.PointerMove(s.start + c.first);
        // Asked before a frame has run: the decision falls within the pointer movement itself.
        EXPECT_EQ(s.outer->IsDragging(), c.taker == Taker::Outer) << c.name;
        EXPECT_EQ(s.inner->IsDragging(), c.taker == Taker::Inner) << c.name;
        s.world.Frames(1);
        s.events.PointerMove(s.start + c.later);
        s.world.Frames(1);
        s.events.PointerUp(s.start + c.later);

        // The taker follows the pointer along its own axis; the other has not moved at all.
        const bool outerVertical = c.outer == Axis::Vertical;
        // The part across the taker's axis is lost: {60, -90} moves a vertical list by {0, -90},
        // and its 60 to the right move neither view.
        const Vec2 alongOuter = outerVertical ? Vec2{0, c.later.y} : Vec2{c.later.x, 0};
        const Vec2 alongInner = outerVertical ? Vec2{c.later.x, 0} : Vec2{0, c.later.y};
        EXPECT_EQ(s.OuterMoved(), c.taker == Taker::Outer ? alongOuter : Vec2{}) << c.name;
        EXPECT_EQ(s.InnerMoved(), c.taker == Taker::Inner ? alongInner : Vec2{}) << c.name;
        EXPECT_FALSE(s.outer->IsDragging()) << c.name;
        EXPECT_FALSE(s.inner->IsDragging()) << c.name;
        EXPECT_TRUE(s.world.Errors().empty()) << c.name;
    }
}

// The offsets add up over three gestures on one scene: the list goes to -100, rests there while
// the strip scrolls by 150, and comes back by 70 to -30.
TEST(VyrInnerScrollRectTest, EachGestureDecidesAfresh) {
    NestedScrolls s(Axis::Vertical);
    Gesture(s, {10, -40}, {10, -100});
    EXPECT_EQ(s.OuterMoved(), (Vec2{0, -100}));
    s.start = s.PressPoint();  // the strip moved down with the list
    Gesture(s, {40, -10}, {150, -10});
    EXPECT_EQ(s.OuterMoved(), (Vec2{0, -100}));
    EXPECT_EQ(s.InnerMoved(), (Vec2{150, 0}));
    // The press point still holds, as the second gesture scrolled the strip's content and left the
    // strip itself in place.
    Gesture(s, {0, 40}, {0, 70});
    EXPECT_EQ(s.OuterMoved(), (Vec2{0, -30}));
    EXPECT_EQ(s.InnerMoved(), (Vec2{150, 0}));
}

// The first movements {10, -40} and {40, -10} would start the outer and the inner view with the
// primary button, so both ways of deciding are tried with the others.
TEST(VyrInnerScrollRectTest, OtherButtonsScrollNeitherView) {
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle}) {
        NestedScrolls s(Axis::Vertical);
        Gesture(s, {10, -40}, {200, -300}, button);
        Gesture(s, {40, -10}, {200, -30}, button);
        EXPECT_EQ(s.OuterMoved(), Vec2{});
        EXPECT_EQ(s.InnerMoved(), Vec2{});
        // They leave nothing behind for the next gesture of the primary button.
        Gesture(s, {40, -10}, {60, -10});
        EXPECT_EQ(s.OuterMoved(), Vec2{});
        EXPECT_EQ(s.InnerMoved(), (Vec2{60, 0}));
        EXPECT_TRUE(s.world.Errors().empty());
    }
}

// No direction is weighed here: {10, -40} is mostly downward and still starts the inner view,
// which uses just the x part. -120 and then +70 leave it at -50.
TEST(VyrInnerScrollRectTest, WithoutAnOuterViewItIsAPlainScrollView) {
    NestedScrolls s(std::nullopt);
    Gesture(s, {10, -40}, {-120, -300});
    EXPECT_EQ(s.InnerMoved(), (Vec2{-120, 0}));
    Gesture(s, {40, -10}, {70, 0});
    EXPECT_EQ(s.InnerMoved(), (Vec2{-50, 0}));
    EXPECT_TRUE(s.world.Errors().empty());
}

}  // namespace
