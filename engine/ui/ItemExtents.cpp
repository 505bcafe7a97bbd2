/*
 * Keeps item sizes together with a Fenwick tree of partial sums, so changing a size, summing a
 * prefix and finding the item at an offset each take logarithmic time. The tree counts from 1, so
 * item index n belongs to node n + 1.
 */
#include "engine/ui/ItemExtents.h"

#include <algorithm>

namespace engine {

namespace {
// The lowest set bit: 12 gives 4, so node 12 covers items 9 to 12, counted from 1.
int LowBit(int i) {
    return i & -i;
}
}  // namespace

double ItemExtents::Prefix(int count) const {
    double sum = 0;
    // Prefix(6) adds nodes 6 and 4.
    for (int i = std::min(count, Count()); i > 0; i -= LowBit(i))
        sum += tree_[static_cast<std::size_t>(i)];
    return sum;
}

void ItemExtents::Resize(int count, float extent) {
    ++version_;
    count = std::max(count, 0);
    if (count <= Count()) {
        sizes_.resize(static_cast<std::size_t>(count));
        // Cutting the tail is enough, since no node covers items beyond its own number.
        tree_.resize(static_cast<std::size_t>(count) + 1);
        total_ = Prefix(count);
        return;
    }
    while (Count() < count) {
        // Node i covers items (i - lowbit(i), i]: the new item plus sums already held by lower nodes.
        const int i = Count() + 1;
        const double below = Prefix(i - 1) - Prefix(i - LowBit(i));
        sizes_.push_back(extent);
        tree_.push_back(below + extent);
        total_ += extent;
    }
}

void ItemExtents::Set(int index, float extent) {
    if (index < 0 || index >= Count())
        return;
    ++version_;
    const double change = extent - sizes_[static_cast<std::size_t>(index)];
    sizes_[static_cast<std::size_t>(index)] = extent;
    total_ += change;
    // Visits the nodes that cover the item: index 4 among 8 items updates nodes 5, 6 and 8.
    for (int i = index + 1; i <= Count(); i += LowBit(i))
        tree_[static_cast<std::size_t>(i)] += change;
}

int ItemExtents::IndexAt(float offset) const {
    if (Count() == 0)
        return -1;
    // Binary lifting: the largest count of items whose total stays at or below the offset.
    int pos = 0;
    double remaining = offset;
    int step = 1;
    while (step * 2 <= Count())
        step *= 2;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        // An offset on a border belongs to the next item: with sizes 10, 20, 30, offset 30 takes
        // node 2, leaves 0 and returns index 2.
        if (next <= Count() && tree_[static_cast<std::size_t>(next)] <= remaining) {
            pos = next;
            remaining -= tree_[static_cast<std::size_t>(next)];
        }
    }
    // Offsets before the start give the first item, those past the end the last.
    return std::clamp(pos, 0, Count() - 1);
}

}  // namespace engine
