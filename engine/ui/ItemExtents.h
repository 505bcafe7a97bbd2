#pragma once
// The extents (height plus spacing) of a list's items, with prefix sums kept in a Fenwick tree, so that an
// item's offset, the item at an offset, a size change and an append all take O(log n): a list of 100,000
// items costs about what a list of ten does. Sums are kept in double so that long lists do not drift.

#include <cstdint>
#include <vector>

namespace engine {

class ItemExtents {
  public:
    int Count() const { return static_cast<int>(sizes_.size()); }
    // Grows with items of `extent`, or drops items from the end.
    void Resize(int count, float extent);
    float Get(int index) const { return static_cast<float>(sizes_[static_cast<std::size_t>(index)]); }
    void Set(int index, float extent);
    // Sum of the extents before `index` (0..Count()).
    float OffsetOf(int index) const { return static_cast<float>(Prefix(index)); }
    // Kept as items change, so a frame need not walk the tree for it.
    float Total() const { return static_cast<float>(total_); }
    // The item whose span holds `offset`, clamped to the first and last items; -1 when there are none.
    int IndexAt(float offset) const;
    // Changes with every Resize and Set, so a caller can keep answers derived from the extents until then.
    std::uint64_t Version() const { return version_; }

  private:
    double Prefix(int count) const;

    std::vector<double> sizes_;
    std::vector<double> tree_{0.0};  // 1-based
    double total_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace engine
