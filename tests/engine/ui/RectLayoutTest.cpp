/*
 * Checks the arithmetic that places UI rectangles, from a single rectangle up to a chain of
 * parents under a canvas. The first three tests feed tables of numbers to `RectLayout::Compute`,
 * `Canvas::ComputeScale` and `Canvas::ComputeFit`. The last one builds real objects and shows that
 * their rectangles follow the device's screen size without a frame being run. Coordinates start at
 * the lower left and y grows upwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// `delta` is added to the span between the anchors; it is the whole size only where the anchors
// coincide. `name` is printed when a row fails.
struct LayoutCase {
    const char* name;
    Rect parent;
    Vec2 anchorMin, anchorMax, pivot, position, delta;
    Rect expected;
};

// The rows fit one rule: size is the anchor span plus `delta`, and the pivot point of the
// rectangle lands at the same fraction between the anchors, moved by `position`. For the stretched
// top row the height is 0 + 75, the pivot is at 1920 - 100 = 1820, and the bottom is 1820 - 75 =
// 1745.
TEST(RectLayoutTest, ComputesRectsFromAnchorsPivotPositionAndSize) {
    const Rect p{0, 0, 1080, 1920};
    const LayoutCase cases[] = {
        {"centred fixed size",
         p,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910, 200, 100}},
        {"centred, moved",
         p,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {200, 100},
         {450, 890, 200, 100}},
        {"stretch fills parent", p, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretch with margins", p, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 1040, 1860}},
        {"top-left corner, top-left pivot",
         p,
         {0, 1},
         {0, 1},
         {0, 1},
         {30, -50},
         {100, 40},
         {30, 1830, 100, 40}},
        {"top row stretched across", p, {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 75}, {0, 1745, 1080, 75}},
        {"bottom-right, pivot bottom-right", p, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50}, {1030, 0, 50, 50}},
        {"inside an offset parent",
         {100, 200, 400, 300},
         {0.5f, 0},
         {0.5f, 0},
         {0.5f, 0},
         {0, 10},
         {40, 20},
         {280, 210, 40, 20}},
        {"half-width anchors", {0, 0, 200, 100}, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectLayout::Compute(c.parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.delta),
                  c.expected)
            << c.name;
    }
}

// `match` 0 takes the width ratio and 1 the height ratio. Halfway is their geometric mean, not the
// average: 2160 x 1920 has ratios 2 and 1, which give the square root of 2 instead of 1.5.
TEST(RectLayoutTest, CanvasScalesReferenceResolutionToScreen) {
    struct ScaleCase {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1080, 1920}, 0, 1}, {{540, 960}, 0, 0.5f},      {{2160, 3840}, 1, 2},
        {{1080, 1080}, 0, 1}, {{1080, 1080}, 1, 0.5625f}, {{2160, 1920}, 0.5f, 1.41421356f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Canvas::ComputeScale(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// The app's canvases: the reference whole, no wider than 9:16, scaled no lower than 1/3 while the reference
// width fits, and (besideBackdrop) moved to the right edge when the rest is at least half its width.
TEST(RectLayoutTest, CanvasAreaKeepsAPortraitColumnAndALegibleScale) {
    struct FitCase {
        const char* name;
        Vec2 screen;
        int insetBottom;
        Rect area;
        float scale;
    } cases[] = {
        {"9:16 phone", {1080, 1920}, 0, {0, 0, 1080, 1920}, 1},
        {"3:4, centred", {1080, 1440}, 0, {135, 0, 810, 1440}, 0.75f},
        {"1:1, beside", {1080, 1080}, 0, {472, 0, 608, 1080}, 0.5625f},
        {"16:9 with a banner, beside", {1920, 1080}, 68, {1351, 68, 569, 1012}, 0.526852f},
        {"450x800, above the floor", {450, 800}, 50, {14, 50, 422, 750}, 0.3906f},
        {"360x480: the floor, width-bound", {360, 480}, 30, {0, 30, 360, 450}, 1.0f / 3},
        {"853x480: the floor widens the column", {853, 480}, 30, {493, 30, 360, 450}, 0.3334f},
        {"narrower than the reference at the floor", {200, 480}, 0, {0, 0, 200, 480}, 0.185185f},
    };
    // The 3:4 row shows the order of the rules: 1440 * 0.5625 = 810 wide leaves 270, less than
    // half of 810, so the column is centred at 135. In the 853x480 row the 450 left above the
    // inset would give a 253 wide column at scale 0.234; the floor widens it to 1080 * 0.3334 =
    // 360, and the 493 left over sends it to the right edge.
    TestWorld world;
    auto& canvas = world.rt.CreateSceneObject("Canvas").AddComponent<Canvas>();
    canvas.scaleMode = CanvasScaleMode::Expand;
    canvas.maxAspect = 0.5625f;
    canvas.minScale = 0.3334f;
    canvas.besideBackdrop = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Canvas::Fit fit = canvas.ComputeFit(c.screen, 0, c.insetBottom);
        // The table holds whole pixels across, while the exact column may end on a half: 1080 high
        // gives 607.5 wide. Heights and insets are whole already, hence their tighter tolerance.
        EXPECT_NEAR(fit.area.x, c.area.x, 0.51f);
        EXPECT_NEAR(fit.area.y, c.area.y, 0.01f);
        EXPECT_NEAR(fit.area.width, c.area.width, 0.51f);
        EXPECT_NEAR(fit.area.height, c.area.height, 0.01f);
        EXPECT_NEAR(fit.scale, c.scale, 1e-3f);
        // The canvas is never narrower than its reference while the screen has the room.
        if (c.screen.x >= 1080 * c.scale) {
            EXPECT_GE(fit.area.width / fit.scale, 1080 - 1.0f);
        }
    }
}

TEST(RectLayoutTest, RectsFollowTheCanvasAndParents) {
    TestWorld world;
    world.rt.GetDevice().screenWidth = 540;
    world.rt.GetDevice().screenHeight = 960;
    auto& root = world.rt.CreateSceneObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    // Adding a `Canvas` must bring a `RectLayout` with it, since children look up their parent's
    // rectangle through one.
    ASSERT_NE(root.GetComponent<RectLayout>(), nullptr);
    EXPECT_EQ(canvas.GetCanvasRect(), (Rect{0, 0, 1080, 1920}));
    // The scale is 540 / 1080 = 0.5, so each screen pixel covers two canvas units.
    EXPECT_EQ(canvas.ScreenToCanvas({270, 480}), (Vec2{540, 960}));

    auto& panel = world.rt.CreateSceneObject("Panel", &root.GetTransform());
    auto& panelLayout = panel.AddComponent<RectLayout>();
    panelLayout.anchorMin = {0, 0};
    panelLayout.anchorMax = {1, 0.5f};
    panelLayout.sizeDelta = {0, 0};
    // A plain object between two layouts does not break the chain.
    auto& group = world.rt.CreateSceneObject("Group", &panel.GetTransform());
    auto& leaf = world.rt.CreateSceneObject("Leaf", &group.GetTransform());
    auto& leafLayout = leaf.AddComponent<RectLayout>();
    leafLayout.anchorMin = {0, 1};
    leafLayout.anchorMax = {1, 1};
    leafLayout.pivot = {0.5f, 1};
    leafLayout.sizeDelta = {0, 10};
    leafLayout.SetSizeWithCurrentAnchors(Axis::Vertical, 75);
    // The panel is the lower half of the canvas, 960 high, and the leaf hangs from its top: 960 -
    // 75 = 885.
    EXPECT_EQ(leafLayout.GetRect(), (Rect{0, 885, 1080, 75}));
    leafLayout.SetSizeWithCurrentAnchors(Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(leafLayout.Width(), 500);
    // The leaf is stretched across 1080, so a width of 500 is stored as 500 - 1080.
    EXPECT_FLOAT_EQ(leafLayout.sizeDelta.x, -580);

    // The screen changing size moves everything at once.
    world.rt.GetDevice().screenWidth = 1080;
    world.rt.GetDevice().screenHeight = 2400;
    // The scale is now 1080 / 1080 = 1, which makes the canvas 2400 high and its lower half 1200.
    EXPECT_EQ(panelLayout.GetRect(), (Rect{0, 0, 1080, 1200}));
}

}  // namespace
