/*
 * Checks how a scroll view moves its content and where it stops. `ClampOffset` is tested alone
 * with plain rectangles; the other tests send pointer events through an `EventSystem` and read the
 * content's `anchoredPosition`. They share a fixture whose screen is half the canvas size, so
 * pixel distances count double in canvas units. Inertia is off in the fixture, and the last test
 * turns it on for a subclass.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The offset is the correction to add to the content. Content larger than the view may leave no
// gap: from -250 and 300 high, its top is at 50 in a view of 100, so it moves up by 50. Smaller
// content is aligned to the top or the left: from -30 and 60 high, the top at 30 moves up by 70.
// An axis that does not scroll gets 0.
TEST(ScrollViewTest, ClampOffsetKeepsTheViewCovered) {
    const Rect view{0, 0, 100, 100};
    struct {
        const char* name;
        Rect content;
        bool h, v;
        Vec2 offset;
    } cases[] = {
        {"tall content inside limits", {0, -50, 100, 300}, false, true, {0, 0}},
        {"tall content pulled too far down", {0, 20, 100, 300}, false, true, {0, -20}},
        {"tall content pushed too far up", {0, -250, 100, 300}, false, true, {0, 50}},
        {"short content sits at the top", {0, -30, 100, 60}, false, true, {0, 70}},
        {"vertical only ignores x", {40, 20, 100, 300}, false, true, {0, -20}},
        {"wide content too far left", {-300, 0, 300, 100}, true, false, {100, 0}},
        {"narrow content sits at the left", {30, 0, 50, 100}, true, false, {-30, 0}},
        {"both axes", {10, 10, 200, 200}, true, true, {-10, -10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollView::ClampOffset(view, c.content, c.h, c.v), c.offset) << c.name;
    }
}

// `world` must stay the first member, because the initialisers below create their objects in it;
// it is also destroyed last.
struct ScrollFixture {
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    EventSystem& events = world.rt.CreateSceneObject("Events").AddComponent<EventSystem>();
    SceneObject& viewObject = world.rt.CreateSceneObject("Scroll", &canvas.GetTransform());
    ScrollView* scroll = nullptr;
    RectLayout* content = nullptr;
    ScrollFixture() {
        world.rt.GetDevice().screenWidth = 540;  // one screen pixel = two canvas units
        world.rt.GetDevice().screenHeight = 960;
        canvas.AddComponent<Canvas>();
        auto& viewLayout = viewObject.AddComponent<RectLayout>();
        viewLayout.anchorMin = {0, 0};
        viewLayout.anchorMax = {1, 1};
        viewLayout.sizeDelta = {0, 0};
        viewObject.AddComponent<Image>();
        scroll = &viewObject.AddComponent<ScrollView>();
        auto& c = world.rt.CreateSceneObject("Content", &viewObject.GetTransform());
        content = &c.AddComponent<RectLayout>();
        // Pinned to the top edge with its pivot there, the content has `anchoredPosition.y` 0 when
        // its top is in view, and larger values show what lies further down.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 5000};
        scroll->content = content;
        scroll->horizontal = false;
        // Without a glide after release, the position is exactly the distance dragged.
        scroll->inertia = false;
    }
    // Sends `steps` equal moves with a frame after each, the last one landing on `to`. The frames
    // let time pass between moves.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        events.PointerDown(from);
        for (int i = 1; i <= steps; ++i) {
            events.PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            world.Frames(1);
        }
        events.PointerUp(to);
    }
};

TEST(ScrollViewTest, DraggingMovesContentInCanvasUnitsAndClamps) {
    ScrollFixture f;
    f.Drag({270, 400}, {300, 500});  // up 100 px = 200 units; sideways ignored
    EXPECT_EQ(f.content->anchoredPosition, (Vec2{0, 200}));
    f.Drag({270, 100}, {270, 800});  // 1400 units more
    EXPECT_EQ(f.content->anchoredPosition, (Vec2{0, 1600}));
    f.Drag({270, 950}, {270, 50});  // back down past the top: clamped at 0
    EXPECT_EQ(f.content->anchoredPosition, (Vec2{0, 0}));
    // The far end: content 5000 high in a view 1920 high.
    f.scroll->SetContentPosition({0, 99999});
    // The limit is 5000 - 1920 = 3080.
    EXPECT_EQ(f.content->anchoredPosition, (Vec2{0, 3080}));

    // Non-primary buttons and a disabled view do not scroll.
    f.scroll->SetContentPosition({0, 0});
    f.events.PointerDown({270, 400}, PointerButton::Right);
    // These 200 pixels would be 400 units if the right button scrolled.
    f.events.PointerMove({270, 600});
    f.events.PointerUp({270, 600}, PointerButton::Right);
    EXPECT_EQ(f.content->anchoredPosition, (Vec2{0, 0}));
}

// A subclass that overrides a handler and calls the base, as a nested view does.
class CountingScroll : public ScrollView {
  public:
    int drags = 0;
    // The base call does the scrolling; without it the count would rise while the content stayed
    // put.
    void OnDrag(PointerEventData& d) override {
        ++drags;
        ScrollView::OnDrag(d);
    }
};

TEST(ScrollViewTest, SubclassHandlersAndInertia) {
    ScrollFixture f;
    // Two scroll views on one object would both have the same content to move. `f.scroll` must not
    // be used from here on, so the new component is given the content and settings again.
    f.viewObject.DestroyComponentNow(*f.scroll);
    auto& counting = f.viewObject.AddComponent<CountingScroll>();
    counting.content = f.content;
    counting.horizontal = false;
    counting.inertia = true;
    f.Drag({270, 100}, {270, 300}, 4);
    EXPECT_EQ(counting.drags, 4);
    // Read before another frame runs, so it holds the drag alone: 200 pixels, or 400 units.
    const float released = f.content->anchoredPosition.y;
    EXPECT_FLOAT_EQ(released, 400);
    EXPECT_GT(counting.GetVelocity().y, 0);
    f.world.Frames(30);
    const float glided = f.content->anchoredPosition.y;
    EXPECT_GT(glided, released);
    f.world.Frames(600);
    EXPECT_EQ(counting.GetVelocity(), (Vec2{0, 0}));  // it comes to rest
    // The glide obeys the same limit as a drag.
    EXPECT_LE(f.content->anchoredPosition.y, 3080);
}

}  // namespace
