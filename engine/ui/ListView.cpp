/*
 * Keeps rows only for the items in sight of a scroll view and lays them out. A new count, a jump,
 * a drag and a frame lead to Refresh, which sizes the content, clamps the scroll, finds the range
 * in sight, recycles the rows outside it, asks the provider for the missing ones and places what
 * it has. Extents start at a default and are corrected when a row is measured, so one refresh may
 * take several rounds. Rows move between shown_, keyed by item index, and pools_, keyed by
 * template name.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Template.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectLayout.h"

namespace engine {

// Works in distances below the first item's top edge, so the padding is taken off the scroll
// first. With extents of 100, padding 10, scroll 110 and a viewport of 200, top is 100 and bottom
// 300; IndexAt(300) gives item 3, which starts right at the edge and is dropped, leaving 1..2.
ListRange ListView::ComputeVisibleRange(const ItemExtents& extents, float scroll, float viewportExtent,
                                        float padTop) {
    if (extents.Count() == 0 || viewportExtent <= 0)
        return {};
    const float top = scroll - padTop;
    const float bottom = top + viewportExtent;
    // IndexAt clamps to the first and last items, so a view wholly inside the padding or past the
    // end has to be caught here, or it would report an item that is not in sight.
    if (bottom <= 0 || top >= extents.Total())
        return {};
    const int first = extents.IndexAt(std::max(top, 0.0f));
    int last = extents.IndexAt(bottom);
    // An item that starts exactly at the bottom edge is not in sight yet.
    if (last > first && extents.OffsetOf(last) >= bottom)
        --last;
    return {first, last};
}

// Starts over: measured extents are dropped, and the old rows go to the pools before Refresh runs,
// so the new provider can be handed them again.
void ListView::InitListView(int count, RowProvider provider) {
    provider_ = std::move(provider);
    failed_.clear();
    // Emptied in place rather than replaced, so that its version keeps counting up.
    extents_.Resize(0, 0);
    extents_.Resize(std::max(count, 0), defaultItemHeight + spacing);
    // Walks a copy, so the loop stays valid even if deactivating a row leads to a change of
    // shown_.
    for (const auto& [index, row] : std::map<int, Ref<ListItem>>(shown_))
        Recycle(row);
    shown_.clear();
    if (content)
        content->anchoredPosition = {content->anchoredPosition.x, 0};
    Refresh();
}

// Items that remain keep their measured extents; only added ones get the default. Rows past a
// smaller count are recycled by Refresh, since they fall outside the range.
void ListView::SetListItemCount(int count, bool keepPosition) {
    count = std::max(count, 0);
    failed_.clear();
    extents_.Resize(count, defaultItemHeight + spacing);
    if (!keepPosition && content)
        content->anchoredPosition = {content->anchoredPosition.x, 0};
    Refresh();
}

// With padding 10, extents of 100, index 5 and offset 20, the content goes to 510 - 20 = 490,
// before clamping. Refresh may then measure rows above the item and shift it, so the move is
// repeated until its offset holds still. Called from inside a provider, Refresh returns at once
// and the loop ends after one round.
void ListView::MovePanelToItemIndex(int index, float offset) {
    if (index < 0 || index >= ItemCount() || !content)
        return;
    // Rows measured on the way change the offsets; a few rounds settle them.
    for (int round = 0; round < 4; ++round) {
        const float before = ItemOffset(index);
        UpdateContentSize();
        SetContentPosition({content->anchoredPosition.x, before - offset});
        Refresh();
        if (ItemOffset(index) == before)
            break;
    }
}

// A recycled row comes back active but with its old contents and setupDone flag, so the provider
// must fill it in each time. Empty references in the pool are discarded on the way.
Ref<ListItem> ListView::NewListViewItem(const std::string& templateName) {
    if (auto it = pools_.find(templateName); it != pools_.end()) {
        while (!it->second.empty()) {
            Ref<ListItem> row = it->second.back();
            it->second.pop_back();
            if (row) {
                row->GetSceneObject().SetActive(true);
                return row;
            }
        }
    }
    if (!content)
        throw NullReferenceError("the list view has no content");
    Runtime& rt = Runtime::Current();
    const Template* tpl = rt.GetResources().Load<Template>(templateName);
    if (!tpl)
        throw MissingResourceError("no row template '" + templateName + "'");
    SceneObject& object = rt.Instantiate(*tpl, &content->GetTransform());
    auto* row = object.GetComponent<ListItem>();
    if (!row)
        row = &object.AddComponent<ListItem>();
    row->templateName = templateName;
    auto* layout = object.GetComponent<RectLayout>();
    if (!layout)
        layout = &object.AddComponent<RectLayout>();
    // Rows span the content's width; their height is their own.
    layout->anchorMin = {0, 1};
    // Both vertical anchors lie on the content's top edge, so sizeDelta.y is the row's whole
    // height and anchoredPosition.y its distance from that edge, negative going down.
    layout->anchorMax = {1, 1};
    layout->pivot = {0.5f, 1};
    layout->sizeDelta.x = 0;
    return row;
}

void ListView::OnItemSizeChanged(int index) {
    auto it = shown_.find(index);
    if (it == shown_.end() || !it->second)
        return;
    Measure(index, *it->second);
    Refresh();
}

// The rows are pooled before the provider is asked, so it can reuse them. Measured extents are
// kept, and failed items get another try.
void ListView::RefreshAllShownItems() {
    for (const auto& [index, row] : std::map<int, Ref<ListItem>>(shown_))
        Recycle(row);
    shown_.clear();
    failed_.clear();
    Refresh();
}

float ListView::ScrollPosition() const {
    return content ? content->anchoredPosition.y : 0;
}

// Recomputes only when one of the inputs differs from those stored with the last answer. Any new
// input to ComputeVisibleRange must join this comparison, or a stale range would be returned.
ListRange ListView::VisibleRange() const {
    const float scroll = ScrollPosition();
    const float viewport = GetViewRect().height;
    RangeMemo& m = rangeMemo_;
    if (!m.valid || m.scroll != scroll || m.viewport != viewport || m.paddingTop != paddingTop ||
        m.extentsVersion != extents_.Version()) {
        const ListRange range = ComputeVisibleRange(extents_, scroll, viewport, paddingTop);
        m = {.scroll = scroll,
             .viewport = viewport,
             .paddingTop = paddingTop,
             .extentsVersion = extents_.Version(),
             .range = range,
             .firstOffset = range.Empty() ? 0.0 : extents_.OffsetOf(range.first),
             .valid = true};
    }
    return m.range;
}

// The memo is used only if no extent changed since it was filled; after a round that measured new
// sizes this falls back to the tree.
double ListView::OffsetOfFirstShown(int index) const {
    const RangeMemo& m = rangeMemo_;
    if (m.valid && m.extentsVersion == extents_.Version() && !m.range.Empty() && m.range.first == index)
        return m.firstOffset;
    return extents_.OffsetOf(index);
}

Ref<ListItem> ListView::GetShownItemByIndex(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? Ref<ListItem>() : it->second;
}

int ListView::PooledItemCount() const {
    int count = 0;
    for (const auto& [name, rows] : pools_) {
        for (const auto& row : rows)
            count += row ? 1 : 0;
    }
    return count;
}

// Refreshes right after the move, so rows coming into sight do not wait for the next frame.
void ListView::OnDrag(PointerEventData& data) {
    ScrollView::OnDrag(data);
    Refresh();
}

void ListView::OnFrame() {
    ScrollView::OnFrame();
    Refresh();
}

void ListView::UpdateContentSize() {
    if (!content)
        return;
    // Each extent includes the spacing after its item, and the last item needs none: three items
    // of 100 with spacing 10 total 330 and take 320, plus the padding.
    const float items = ItemCount() > 0 ? extents_.Total() - spacing : 0;
    content->SetSizeWithCurrentAnchors(Axis::Vertical, paddingTop + items + paddingBottom);
}

void ListView::Recycle(const Ref<ListItem>& row) {
    if (!row)
        return;
    row->itemIndex = -1;
    row->GetSceneObject().SetActive(false);
    pools_[row->templateName].push_back(row);
}

// Returns whether the stored extent changed. An equal one is not written, because Set would raise
// the version and void the range memo.
bool ListView::Measure(int index, ListItem& row) {
    auto* layout = row.GetSceneObject().GetComponent<RectLayout>();
    const float extent = (layout ? layout->Height() : defaultItemHeight) + spacing;
    if (extents_.Get(index) == extent)
        return false;
    extents_.Set(index, extent);
    return true;
}

void ListView::Place(ListItem& row, float offset) {
    if (auto* layout = row.GetSceneObject().GetComponent<RectLayout>()) {
        layout->anchoredPosition = {layout->anchoredPosition.x, -offset};
    }
}

void ListView::Refresh() {
    if (!provider_ || !content || refreshing_)
        return;
    // A provider may call back into the list (a new row, a size change); those calls must not refresh again.
    refreshing_ = true;
    // A measured size can change the range, which brings in more rows to measure. In a long list
    // at scroll 0 with a default of 100, rows of 50, no spacing and a viewport of 400, the rounds
    // find 0..3, 0..5, 0..6 and 0..7. The limit bounds the work of one call; a later Refresh
    // carries on.
    for (int round = 0; round < 4; ++round) {
        UpdateContentSize();
        // The scroll position follows the content's size (a shrinking list pulls it back in range).
        SetContentPosition(content->anchoredPosition);
        const ListRange range = VisibleRange();
        // Done before the provider is asked, so rows leaving sight can serve the items entering
        // it. An empty range is 0..-1, which recycles every row.
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (!it->second || it->first < range.first || it->first > range.last) {
                Recycle(it->second);
                it = shown_.erase(it);
            } else {
                ++it;
            }
        }
        bool resized = false;
        for (int i = range.first; i <= range.last; ++i) {
            if (shown_.contains(i) || failed_.contains(i))
                continue;
            Ref<ListItem> row;
            if (!Runtime::Current().Guard([&] { row = provider_(*this, i); })) {
                failed_.insert(i);
                continue;
            }
            // An empty row without an error is not marked as failed, so the item is asked for
            // again in the next round or refresh.
            if (!row)
                continue;
            row->itemIndex = i;
            shown_[i] = row;
            resized = Measure(i, *row) || resized;
        }
        if (!resized)
            break;
    }
    // Shown rows are in index order, so each offset follows from the one before without a tree walk.
    int at = -1;
    double offset = 0;
    for (const auto& [index, row] : shown_) {
        if (!row)
            continue;
        if (at < 0) {
            at = index;
            offset = OffsetOfFirstShown(index);
        }
        // Adds the extents of items between two rows as well, so an item without a row still
        // leaves its gap.
        for (; at < index; ++at)
            offset += extents_.Get(at);
        Place(*row, paddingTop + static_cast<float>(offset));
    }
    // Spare rows beyond one per template only cost memory.
    for (auto& [name, rows] : pools_) {
        // Trimmed only after the rounds, so rows recycled in one round are still there for the
        // next. Empty references go first, so that none is dereferenced below or counted as the
        // spare.
        std::erase_if(rows, [](const Ref<ListItem>& r) { return !r; });
        while (rows.size() > 1) {
            Runtime::Current().DestroyNow(rows.back()->GetSceneObject());
            rows.pop_back();
        }
    }
    refreshing_ = false;
}

void ListView::Reflect(FieldVisitor& v) {
    ScrollView::Reflect(v);
    v.Field("spacing", spacing);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("defaultItemHeight", defaultItemHeight);
}

}  // namespace engine
