/*
 * Runs GalleryRowLayout on a small canvas and reads each row's anchoredPosition.y after a frame.
 * The set of rows then changes, and one more frame shows the stack being worked out again.
 */
#include "framework/GalleryRowLayout.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "support/TestWorld.h"

namespace {

TEST(GalleryRowLayoutTest, StacksTheActiveChildrenTopDownEveryFrame) {
    TestWorld world;
    auto& canvas = world.rt.CreateSceneObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& rows = world.rt.CreateSceneObject("Rows", &canvas.GetTransform());
    auto& layout = rows.AddComponent<GalleryRowLayout>();
    layout.spacing = 10;
    layout.padding = 5;
    auto row = [&](const char* name, float height, bool active = true) -> engine::RectLayout& {
        auto& object = world.rt.CreateSceneObject(name, &rows.GetTransform());
        auto& r = object.AddComponent<engine::RectLayout>();
        // Both vertical anchors and the pivot sit at the top, so anchoredPosition.y is the
        // distance from the parent's top edge to the row's top, and sizeDelta.y is the row's
        // height.
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {0, height};
        object.SetActive(active);
        return r;
    };
    auto& first = row("First", 100);
    auto& hidden = row("Hidden", 50, false);
    world.rt.CreateSceneObject("Plain", &rows.GetTransform());  // no RectLayout: not a row
    auto& second = row("Second", 80);
    world.Frames(1);
    EXPECT_EQ(first.anchoredPosition.y, -5);
    // 5 padding + 100 for First + 10 spacing = 115; the inactive row takes neither height nor
    // spacing.
    EXPECT_EQ(second.anchoredPosition.y, -115);

    // A row added or shown later falls into place on the next frame.
    hidden.GetSceneObject().SetActive(true);
    auto& third = row("Third", 20);
    world.Frames(1);
    EXPECT_EQ(hidden.anchoredPosition.y, -115);
    // Hidden was created before Second, so it takes the slot at -115 and pushes Second to 115 + 50
    // + 10 = 175; Third follows at 175 + 80 + 10 = 265.
    EXPECT_EQ(second.anchoredPosition.y, -175);
    EXPECT_EQ(third.anchoredPosition.y, -265);
}

}  // namespace
