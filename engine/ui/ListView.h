#pragma once
// A virtualized vertical list: a scroll view whose content holds rows only for the items in sight. The app
// gives an item count and a row provider; whenever an item comes into sight the list asks the provider for
// its row, which the provider gets from NewListViewItem(templateName) (a recycled row of that template, or a
// new one built from the packaged template of that name) and fills in. Rows that leave the sight go back to
// their template's pool, inactive; each pool keeps at most one spare row. Item heights are the rows'
// RectLayout heights, measured when a row is shown (and on OnItemSizeChanged); items never shown count
// defaultItemHeight. Rows are laid out top to bottom from the content's top edge. Scroll position: how far
// the content is moved up (0 shows the first item at the top). Usage:
//   list.InitListView(count, [](ListView& lv, int i) -> Ref<ListItem> { auto row = lv.NewListViewItem("Row");
//   ...; return row; }); list.SetListItemCount(count + 1);  list.MovePanelToItemIndex(count, 0);
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/ItemExtents.h"
#include "engine/ui/ListItem.h"
#include "engine/ui/ScrollView.h"

namespace engine {

// Items first..last (inclusive) are in sight; empty when last < first.
struct ListRange {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
    bool operator==(const ListRange&) const = default;
};

class ListView : public ScrollView {
  public:
    using RowProvider = std::function<Ref<ListItem>(ListView&, int index)>;

    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    float defaultItemHeight = 100;

    ListView() { horizontal = false; }

    // The items in sight for a scroll position over a viewport of `viewportExtent`, a pure function.
    static ListRange ComputeVisibleRange(const ItemExtents& extents, float scroll, float viewportExtent,
                                         float paddingTop);

    void InitListView(int count, RowProvider provider);
    // keepPosition false scrolls back to the top.
    void SetListItemCount(int count, bool keepPosition = true);
    // Scrolls so that item `index` starts `offset` below the viewport's top edge (as far as the content
    // allows). An index outside the items does nothing.
    void MovePanelToItemIndex(int index, float offset);
    Ref<ListItem> NewListViewItem(const std::string& templateName);
    // Measures the shown row of `index` again and lays the rows out.
    void OnItemSizeChanged(int index);
    // Gives every shown row back and asks the provider again.
    void RefreshAllShownItems();

    int ItemCount() const { return extents_.Count(); }
    bool IsInitialized() const { return static_cast<bool>(provider_); }
    float ScrollPosition() const;
    ListRange VisibleRange() const;
    // The shown row of an item, or empty.
    Ref<ListItem> GetShownItemByIndex(int index) const;
    int ShownItemCount() const { return static_cast<int>(shown_.size()); }
    int PooledItemCount() const;
    float ItemOffset(int index) const { return paddingTop + extents_.OffsetOf(index); }

    void OnDrag(PointerEventData& data) override;
    void Reflect(FieldVisitor& v) override;

  protected:
    void OnFrame() override;

  private:
    void Refresh();
    void UpdateContentSize();
    void Recycle(const Ref<ListItem>& row);
    bool Measure(int index, ListItem& row);
    void Place(ListItem& row, float offset);
    // The offset of item `index` from the content's top, remembered for the first item in sight.
    double OffsetOfFirstShown(int index) const;

    RowProvider provider_;
    ItemExtents extents_;
    std::map<int, Ref<ListItem>> shown_;
    // Items whose row could not be made: not asked for again until the list changes, so a broken row
    // template reports once rather than on every frame.
    std::set<int> failed_;
    std::unordered_map<std::string, std::vector<Ref<ListItem>>> pools_;
    bool refreshing_ = false;
    // The last range in sight and what it was computed from. Each extent lookup walks the extent tree
    // (O(log n)); a list at rest answers from here, so its frame costs the same whatever its item count.
    struct RangeMemo {
        float scroll = 0;
        float viewport = 0;
        float paddingTop = 0;
        std::uint64_t extentsVersion = 0;
        ListRange range;
        double firstOffset = 0;
        bool valid = false;
    };
    mutable RangeMemo rangeMemo_;
};

}  // namespace engine
