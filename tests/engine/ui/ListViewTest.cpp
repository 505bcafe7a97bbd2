/*
 * Tests a scrolling list that keeps row objects only for the items in sight. ItemExtents holds the
 * item sizes and turns offsets into indices, ComputeVisibleRange combines it with scroll, viewport
 * and padding, and ListView asks a row provider for the rows in that range. The first tests check
 * the arithmetic without a world; the others run a ListFixture whose rows alternate between 100
 * and 150 high, so the expected ranges can be worked out by hand. InitListView comes before
 * scrolling or changing the count, and Frames lets the list catch up after a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "engine/assets/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectLayout.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Grows by one item at a time because the size given to Resize applies to the items it adds and
// leaves earlier ones as they are.
ItemExtents Extents(const std::vector<float>& sizes) {
    ItemExtents e;
    for (float s : sizes) {
        e.Resize(e.Count() + 1, s);
    }
    return e;
}

TEST(ListViewTest, ItemExtentsMatchPlainSums) {
    // A plain vector gets the same edits and serves as the reference. Sizes are whole numbers from
    // 10 to 22, so the float sums carry no rounding error.
    std::vector<float> sizes;
    for (int i = 0; i < 37; ++i)
        sizes.push_back(static_cast<float>(10 + (i * 7) % 13));
    ItemExtents e = Extents(sizes);
    e.Set(5, 100);
    sizes[5] = 100;
    e.Resize(30, 0);  // shrink, then grow again past the old nodes
    sizes.resize(30);
    e.Resize(34, 50);
    sizes.resize(34, 50);
    for (int i = 0; i <= e.Count(); ++i) {
        const float expected = std::accumulate(sizes.begin(), sizes.begin() + i, 0.0f);
        ASSERT_FLOAT_EQ(e.OffsetOf(i), expected) << i;
        if (i < e.Count()) {
            // An item owns its starting offset and the space up to, but not including, the next
            // item's start. Half a unit before its end must still give the same index.
            EXPECT_EQ(e.IndexAt(expected), i);
            EXPECT_EQ(e.IndexAt(expected + sizes[static_cast<std::size_t>(i)] - 0.5f), i);
        }
    }
    EXPECT_FLOAT_EQ(e.Total(), std::accumulate(sizes.begin(), sizes.end(), 0.0f));
    // Offsets outside the list are clamped to the first or last item, here 0 and 33 of 34 items.
    // Only an empty list answers -1.
    EXPECT_EQ(e.IndexAt(-5), 0);
    EXPECT_EQ(e.IndexAt(1e9f), 33);
    EXPECT_EQ(ItemExtents().IndexAt(0), -1);
}

TEST(ListViewTest, VisibleRangeFromScrollAndExtents) {
    const ItemExtents tens = Extents(std::vector<float>(10, 100));   // ten items, 100 each: 1000 in all
    const ItemExtents mixed = Extents({50, 200, 30, 120, 400, 80});  // starts 0 50 250 280 400 800, ends 880
    // Edges that merely touch do not count as visible: scroll 150 with viewport 250 covers 150 to
    // 400, so item 4, which starts at 400, is left out. Padding shifts the window the other way:
    // 100 above a viewport of 250 leaves items from 0 to 150 in sight, which are 0 and 1. The
    // ItemExtents() temporary lives as long as the array because it is bound to a reference member
    // in a braced aggregate.
    struct {
        const char* name;
        const ItemExtents& extents;
        float scroll, viewport, padTop;
        ListRange expected;
    } cases[] = {
        {"top of the list", tens, 0, 250, 0, {0, 2}},
        {"item ending exactly at the bottom edge", tens, 0, 300, 0, {0, 2}},
        {"scrolled into the middle", tens, 150, 250, 0, {1, 3}},
        {"scrolled to the end", tens, 750, 250, 0, {7, 9}},
        {"viewport taller than the list", tens, 0, 5000, 0, {0, 9}},
        {"overscrolled above the top", tens, -100, 250, 0, {0, 1}},
        {"scrolled past everything", tens, 1200, 250, 0, {}},
        {"padding pushes items down", tens, 0, 250, 100, {0, 1}},
        {"uneven heights", mixed, 260, 200, 0, {2, 4}},
        {"one tall item fills the view", mixed, 450, 100, 0, {4, 4}},
        {"no items", ItemExtents(), 0, 500, 0, {}},
        {"no viewport", tens, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListView::ComputeVisibleRange(c.extents, c.scroll, c.viewport, c.padTop), c.expected)
            << c.name;
    }
}

// A list view filling a 1080 x 1000 canvas area, rows from two templates; the provider gives odd items a
// height of 150 and even ones 100, from template "RowB" for multiples of 3.
struct ListFixture {
    TestWorld world;
    SceneObject& canvas = world.rt.CreateSceneObject("Canvas");
    ListView* list = nullptr;
    std::vector<int> asked;
    int setups = 0;

    ListFixture() {
        // The screen matches the canvas's reference resolution, so one pixel is one canvas unit
        // and scroll values can be compared directly with row heights.
        world.rt.GetDevice().screenWidth = 1080;
        world.rt.GetDevice().screenHeight = 1000;
        auto& c = canvas.AddComponent<Canvas>();
        c.referenceResolution = {1080, 1000};
        for (const char* name : {"RowA", "RowB"}) {
            world.rt.GetResources().Add(name,
                                        std::make_unique<Template>(nlohmann::json::parse(R"({"name": "Row",
              "components": [{"type": "engine.RectLayout", "fields": {"sizeDelta": [0, 80]}}, {"type": "engine.ListItem"}]})"),
                                                                   false));
        }
        auto& o = world.rt.CreateSceneObject("List", &canvas.GetTransform());
        auto& layout = o.AddComponent<RectLayout>();
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.sizeDelta = {0, 0};
        list = &o.AddComponent<ListView>();
        auto& content = world.rt.CreateSceneObject("Content", &o.GetTransform()).AddComponent<RectLayout>();
        // Content is anchored and pivoted at its top edge, so it grows downward and rows lower in
        // the list have more negative y positions.
        content.anchorMin = {0, 1};
        content.anchorMax = {1, 1};
        content.pivot = {0.5f, 1};
        content.sizeDelta = {0, 0};
        list->content = content;
        // Without inertia the content stays where a test puts it when frames run.
        list->inertia = false;
    }
    ListView::RowProvider Provider() {
        return [this](ListView& lv, int i) -> Ref<ListItem> {
            asked.push_back(i);
            Ref<ListItem> row = lv.NewListViewItem(i % 3 == 0 ? "RowB" : "RowA");
            // The flag stays with the row object when it is recycled, so setups counts rows that
            // were new while asked records every request.
            if (!row->setupDone) {
                row->setupDone = true;
                ++setups;
            }
            // The height is set on every request because a recycled row still has the size of the
            // item it showed before: a row used for item 0 is 100 high but item 9 needs 150.
            row->GetSceneObject().GetComponent<RectLayout>()->SetSizeWithCurrentAnchors(
                Axis::Vertical, i % 2 ? 150.0f : 100.0f);
            return row;
        };
    }
    // Relies on Content being the list's first child.
    std::size_t RowObjects() const { return list->GetTransform().GetChild(0)->ChildCount(); }
};

TEST(ListViewTest, ShowsOnlyRowsInSightAndRecyclesPerTemplate) {
    ListFixture f;
    f.list->InitListView(20, f.Provider());
    // 100 + 150 + ... : items 0..7 reach 1000 exactly (4 * 250), so 8 rows.
    EXPECT_EQ(f.list->VisibleRange(), (ListRange{0, 7}));
    EXPECT_EQ(f.list->ShownItemCount(), 8);
    // Items 0 to 2 take 100 + 150 + 100. Row 3 is 150 high and rects are measured from the bottom,
    // so its lower edge is at 1000 - 350 - 150 = 500.
    EXPECT_FLOAT_EQ(f.list->ItemOffset(3), 350);
    auto row3 = f.list->GetShownItemByIndex(3);
    ASSERT_TRUE(row3);
    EXPECT_EQ(row3->templateName, "RowB");
    EXPECT_EQ(row3->itemIndex, 3);
    EXPECT_EQ(row3->GetSceneObject().GetComponent<RectLayout>()->GetRect(),
              (Rect{0, 1000 - 350 - 150, 1080, 150}));

    // Scrolling one item down gives item 0's row back and reuses it for the next RowB item (9).
    f.asked.clear();
    // The view now covers 100 to 1100: item 0 ends exactly at the top edge and drops out, and item
    // 8, starting at 1000, comes in. At 250 the same happens to item 1 and item 9.
    f.list->SetContentPosition({0, 100});
    f.world.Frames(1);
    EXPECT_EQ(f.list->VisibleRange(), (ListRange{1, 8}));
    f.list->SetContentPosition({0, 250});
    f.world.Frames(1);
    EXPECT_EQ(f.list->VisibleRange(), (ListRange{2, 9}));
    // Rows that stay in sight are not requested again; only the two that scrolled in are.
    EXPECT_EQ(f.asked, (std::vector<int>{8, 9}));
    EXPECT_EQ(f.setups, 10);  // item 9 got item 0's recycled row: no second set-up for it
    EXPECT_LE(f.RowObjects(), 8u + 2u);
    EXPECT_FALSE(f.list->GetShownItemByIndex(0));
}

TEST(ListViewTest, HundredThousandItemsKeepOnlyRowsInSight) {
    ListFixture f;
    f.list->InitListView(100000, f.Provider());
    f.list->MovePanelToItemIndex(99999, 0);
    // The last item's bottom rests on the view's bottom edge.
    auto last = f.list->GetShownItemByIndex(99999);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->GetSceneObject().GetComponent<RectLayout>()->GetRect().y, 0, 0.01);
    // An item in the middle has enough content below it to be placed right at the top, unlike the
    // last one.
    f.list->MovePanelToItemIndex(50000, 0);
    EXPECT_EQ(f.list->VisibleRange().first, 50000);
    f.world.Frames(2);
    EXPECT_LE(f.RowObjects(), static_cast<std::size_t>(f.list->ShownItemCount()) + 2);
    // Two neighbouring rows take 250, so 1000 holds eight when a row starts at the top edge, and
    // nine when rows are cut at both ends.
    EXPECT_LE(f.list->ShownItemCount(), 9);
    EXPECT_LE(f.list->PooledItemCount(), 2);
    EXPECT_TRUE(f.world.Errors().empty());
}

TEST(ListViewTest, CountChangesAndMovesFollowTheChat) {
    ListFixture f;
    f.list->InitListView(0, f.Provider());
    EXPECT_EQ(f.list->ShownItemCount(), 0);
    // No frame runs inside this loop, so the calls themselves must have the new row in place by
    // the time they return.
    for (int count = 1; count <= 30; ++count) {
        f.list->SetListItemCount(count);
        f.list->MovePanelToItemIndex(count - 1, 0);
        ASSERT_TRUE(f.list->GetShownItemByIndex(count - 1)) << count;
        EXPECT_EQ(f.list->VisibleRange().last, count - 1);
    }
    // Thirty items are 15 * 250 = 3750 high, well past the view of 1000, so following the last one
    // must have scrolled the list.
    EXPECT_GT(f.list->ScrollPosition(), 0);
    // Clearing: no rows; moving to -1 afterwards changes nothing.
    f.list->SetListItemCount(0);
    f.list->MovePanelToItemIndex(-1, 0);
    EXPECT_EQ(f.list->ShownItemCount(), 0);
    EXPECT_EQ(f.list->ScrollPosition(), 0);
    EXPECT_LE(f.RowObjects(), 2u);
    f.list->SetListItemCount(3, false);
    EXPECT_EQ(f.list->ShownItemCount(), 3);

    // A row that grows is re-measured on request; the rows below move down.
    auto row0 = f.list->GetShownItemByIndex(0);
    // Resizing the row object does not move its neighbours by itself; OnItemSizeChanged makes the
    // list measure it again and shift the rows after it.
    row0->GetSceneObject().GetComponent<RectLayout>()->SetSizeWithCurrentAnchors(Axis::Vertical, 400);
    f.list->OnItemSizeChanged(0);
    EXPECT_FLOAT_EQ(f.list->ItemOffset(1), 400);
    EXPECT_FLOAT_EQ(
        f.list->GetShownItemByIndex(1)->GetSceneObject().GetComponent<RectLayout>()->anchoredPosition.y,
        -400);
}

// A list at rest answers its range from memory; each thing the range depends on must show at the next frame.
TEST(ListViewTest, EveryChangeToWhatIsInSightShowsAtTheNextFrame) {
    ListFixture f;
    f.list->InitListView(20, f.Provider());  // heights 100, 150, 100, 150, ...
    // The steps build on one another: each starts from the viewport, padding, sizes and scroll
    // left by those before it, so their order is part of the expected values.
    auto& viewport = *f.list->GetSceneObject().GetComponent<RectLayout>();
    struct {
        const char* name;
        std::function<void()> change;
        ListRange expected;
        float firstRowY;  // the first shown row's anchored position
    } steps[] = {
        {"at rest", [] {}, {0, 7}, 0},
        {"viewport halved",
         [&] {
             // The view is now 500 high, which items 0 to 3 fill exactly (100 + 150 + 100 + 150).
             viewport.anchorMin = {0, 0.5f};
         },
         {0, 3},
         0},
        {"padding above", [&] { f.list->paddingTop = 200; }, {0, 2}, -200},
        {"first row grows",
         [&] {
             // With 200 of padding the view reaches 300 into the items, so a first row of 400
             // fills what is left and hides the others.
             f.list->GetShownItemByIndex(0)
                 ->GetSceneObject()
                 .GetComponent<RectLayout>()
                 ->SetSizeWithCurrentAnchors(Axis::Vertical, 400);
             f.list->OnItemSizeChanged(0);
         },
         {0, 0},
         -200},
        {"scrolled",
         [&] {
             // The view covers 400 to 900, or 200 to 700 after the padding. Item 0 ends at 400 and
             // item 3 starts at 650, so rows 0 to 3 show.
             f.list->SetContentPosition({0, 400});
         },
         {0, 3},
         -200},
        {"list shortened, scroll pulled back", [&] { f.list->SetListItemCount(2); }, {0, 1}, -200},
        {"list made anew", [&] { f.list->InitListView(20, f.Provider()); }, {0, 2}, -200},
    };
    // When the list is cut to two items, the content is 200 + 400 + 150 = 750 high, so scroll
    // falls from 400 to 250 and both rows show. Making the list anew goes back to the top and
    // measures item 0 at 100 again, which gives 0 to 2.
    for (const auto& step : steps) {
        step.change();
        f.world.Frames(2);
        EXPECT_EQ(f.list->VisibleRange(), step.expected) << step.name;
        EXPECT_EQ(f.list->ShownItemCount(), step.expected.last - step.expected.first + 1) << step.name;
        const auto first = f.list->GetShownItemByIndex(step.expected.first);
        ASSERT_TRUE(first) << step.name;
        EXPECT_FLOAT_EQ(first->GetSceneObject().GetComponent<RectLayout>()->anchoredPosition.y,
                        step.firstRowY)
            << step.name;
    }
}

TEST(ListViewTest, MissingRowTemplateIsLoggedAndSkipped) {
    ListFixture f;
    // The failure inside the provider must not escape InitListView: it is logged, and the item is
    // left without a row.
    f.list->InitListView(3, [](ListView& lv, int) { return lv.NewListViewItem("NoSuchRow"); });
    EXPECT_EQ(f.list->ShownItemCount(), 0);
    EXPECT_FALSE(f.world.Errors().empty());
    EXPECT_TRUE(f.world.LogContains("NoSuchRow"));
}

}  // namespace

TEST(ListViewTest, ARowThatCannotBeMadeReportsOnceUntilTheListChanges) {
    ListFixture f;
    auto good = f.Provider();
    // The lambda refers to `good`, which therefore has to live as long as the list may still ask
    // for rows.
    f.list->InitListView(5, [&](ListView& lv, int i) -> Ref<ListItem> {
        if (i == 2)
            return lv.NewListViewItem("NoSuchRow");  // throws: the template is missing
        return good(lv, i);
    });
    // Thirty frames with a single error show that the failed row is remembered and not requested
    // again each frame.
    f.world.Frames(30);
    EXPECT_EQ(f.world.Errors().size(), 1u);
    // The five items fit in the view together, so only item 2 is absent; the rows after it are
    // still made.
    EXPECT_EQ(f.list->ShownItemCount(), 4);
    EXPECT_TRUE(f.list->GetShownItemByIndex(3));

    // A change to the list asks for the row again, once.
    f.list->SetListItemCount(6);
    f.world.Frames(30);
    // The count includes the earlier error, so the new item count led to just one more attempt at
    // item 2 over thirty frames.
    EXPECT_EQ(f.world.Errors().size(), 2u);
}
