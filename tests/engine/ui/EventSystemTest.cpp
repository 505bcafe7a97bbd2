#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records the drag calls it gets.
class DragProbe : public Component, public DragHandler {
  public:
    std::vector<std::string> calls;
    PointerEventData last;
    void OnPotentialDrag(PointerEventData& d) override { Record("potential", d); }
    void OnBeginDrag(PointerEventData& d) override { Record("begin", d); }
    void OnDrag(PointerEventData& d) override { Record("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Record("end", d); }

  private:
    void Record(const char* what, PointerEventData& d) {
        calls.push_back(what);
        last = d;
    }
};

// A 1080 x 1920 canvas on a screen of half that size (so screen pixels are half a canvas unit).
struct Ui {
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    EventSystem* events = nullptr;
    Ui() {
        world.rt.GetDevice().screenWidth = 540;
        world.rt.GetDevice().screenHeight = 960;
        canvas.AddComponent<Canvas>();
        events = &world.rt.CreateSceneObject("EventSystem").AddComponent<EventSystem>();
    }
    // A widget with an image at canvas rect (x, y, w, h) under `parent`.
    SceneObject& Widget(const std::string& name, Rect r, SceneObject* parent = nullptr) {
        SceneObject& p = parent ? *parent : canvas;
        auto& o = world.rt.CreateSceneObject(name, &p.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        const Rect pr = layout.GetParentRect();
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x - pr.x, r.y - pr.y};
        layout.sizeDelta = {r.width, r.height};
        o.AddComponent<Image>();
        return o;
    }
    Button& ButtonAt(const std::string& name, Rect r, int& clicks, SceneObject* parent = nullptr) {
        auto& b = Widget(name, r, parent).AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST(EventSystemTest, TapClicksTheTopmostButtonOnly) {
    Ui ui;
    int under = 0, over = 0, child = 0;
    ui.ButtonAt("Under", {0, 0, 400, 400}, under);
    auto& overButton = ui.ButtonAt("Over", {200, 200, 400, 400}, over);
    // A deeper object is drawn over its parent; it carries no button, so its parent's button takes the click.
    ui.Widget("Label", {250, 250, 50, 50}, &overButton.GetSceneObject());
    ui.ButtonAt("Child", {500, 500, 50, 50}, child, &overButton.GetSceneObject());

    ASSERT_EQ(EventSystem::Current(), ui.events);
    struct {
        Vec2 canvasPoint;
        int under, over, child;
    } cases[] = {
        {{100, 100}, 1, 0, 0},  // only the lower one there
        {{300, 300}, 1, 1, 0},  // the later sibling covers the earlier
        {{260, 260}, 1, 2, 0},  // a non-button widget passes the click to its parent's button
        {{510, 510}, 1, 2, 1},  // deeper wins
        {{700, 700}, 1, 2, 1},  // nothing there
    };
    for (const auto& c : cases) {
        ui.events->Tap(c.canvasPoint * 0.5f);
        EXPECT_EQ(under, c.under) << c.canvasPoint.x;
        EXPECT_EQ(over, c.over) << c.canvasPoint.x;
        EXPECT_EQ(child, c.child) << c.canvasPoint.x;
    }
}

TEST(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameActiveHitTarget) {
    Ui ui;
    int a = 0, b = 0;
    auto& buttonA = ui.ButtonAt("A", {0, 0, 100, 100}, a);
    ui.ButtonAt("B", {200, 0, 100, 100}, b);

    ui.events->PointerDown({25, 25});
    ui.events->PointerUp({125, 25});  // released over B
    EXPECT_EQ(a + b, 0);
    ui.events->PointerDown({25, 25});
    ui.events->PointerUp({25, 25},
                         PointerButton::Right);  // another button's release is not this gesture's end
    EXPECT_TRUE(ui.events->IsPressed());
    ui.events->PointerUp({25, 25});
    EXPECT_EQ(a, 1);

    buttonA.GetSceneObject().GetComponent<Image>()->raycastTarget = false;
    ui.events->Tap({25, 25});
    EXPECT_EQ(a, 1);
    buttonA.GetSceneObject().GetComponent<Image>()->raycastTarget = true;
    buttonA.GetSceneObject().SetActive(false);
    ui.events->Tap({25, 25});
    EXPECT_EQ(a, 1);
    buttonA.GetSceneObject().SetActive(true);
    buttonA.interactable = false;
    ui.events->Tap({25, 25});
    EXPECT_EQ(a, 1);
    // A handler that throws is logged; the next tap still works.
    buttonA.interactable = true;
    buttonA.onClick.AddListener([] { throw FormatError("bad"); });
    ui.events->Tap({25, 25});
    ui.events->Tap({25, 25});
    EXPECT_EQ(a, 3);
    EXPECT_EQ(ui.world.Errors().size(), 2u);
}

TEST(EventSystemTest, MasksClipHits) {
    Ui ui;
    int clicks = 0;
    auto& view = ui.Widget("View", {0, 0, 200, 200});
    view.GetComponent<Image>()->raycastTarget = false;
    view.AddComponent<RectMask>();
    ui.ButtonAt("Row", {0, 150, 200, 100}, clicks, &view);
    ui.events->Tap({50, 110});  // canvas (100, 220): outside the mask
    EXPECT_EQ(clicks, 0);
    ui.events->Tap({50, 90});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, DragsGoToTheNearestHandlerAndCancelTheClick) {
    Ui ui;
    int clicks = 0;
    auto& list = ui.Widget("List", {0, 0, 1080, 1920});
    auto& outer = list.AddComponent<DragProbe>();
    auto& inner = ui.Widget("Inner", {0, 0, 1080, 400}, &list).AddComponent<DragProbe>();
    ui.ButtonAt("Row", {0, 0, 200, 200}, clicks, &inner.GetSceneObject());

    ui.events->PointerDown({20, 20});
    ui.events->PointerMove({24, 20});  // below the threshold: no drag yet
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"potential"}));
    ui.events->PointerMove({20, 45});
    ui.events->PointerMove({20, 60});
    ui.events->PointerUp({20, 60});
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"potential", "begin", "drag", "drag", "end"}));
    EXPECT_EQ(inner.last.pressPosition, (Vec2{20, 20}));
    EXPECT_EQ(inner.last.position, (Vec2{20, 60}));
    EXPECT_EQ(inner.last.button, PointerButton::Left);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(outer.calls.empty());

    // A disabled handler is passed over for the next one up.
    inner.SetEnabled(false);
    ui.events->PointerDown({20, 20}, PointerButton::Right);
    ui.events->PointerMove({20, 80});
    ui.events->PointerUp({20, 80}, PointerButton::Right);
    EXPECT_EQ(outer.calls, (std::vector<std::string>{"potential", "begin", "drag", "end"}));
    EXPECT_EQ(outer.last.button, PointerButton::Right);
}

}  // namespace
