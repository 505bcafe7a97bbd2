/*
 * Moves bytes through a fixed buffer using two running totals that are not wrapped; a place in the
 * buffer is a total modulo the capacity. Each side loads its own total relaxed and the other's
 * with acquire, pairing with the release store after the other's copy, so room counts as free only
 * once its bytes are copied out.
 */
#include "engine/backend/sdl/SampleRing.h"

#include <algorithm>
#include <cstring>

namespace engine {

SampleRing::SampleRing(std::size_t capacity) : bytes_(capacity) {}

std::size_t SampleRing::Free() const {
    const auto waiting = static_cast<std::size_t>(written_.load(std::memory_order_relaxed) -
                                                  read_.load(std::memory_order_acquire));
    return waiting >= bytes_.size() ? 0 : bytes_.size() - waiting;
}

std::size_t SampleRing::Available() const {
    return static_cast<std::size_t>(written_.load(std::memory_order_acquire) -
                                    read_.load(std::memory_order_relaxed));
}

std::size_t SampleRing::Write(const std::uint8_t* data, std::size_t count) {
    count = std::min(count, Free());
    // A capacity of 0 also ends here, as Free then gives 0, before the modulo could divide by it.
    if (count == 0)
        return 0;
    const std::uint64_t at = written_.load(std::memory_order_relaxed);
    const std::size_t start = static_cast<std::size_t>(at % bytes_.size());
    // With capacity 8, total 14 and count 4, start is 6: two bytes go to 6 and 7, two to 0 and 1.
    const std::size_t first = std::min(count, bytes_.size() - start);
    std::memcpy(bytes_.data() + start, data, first);
    std::memcpy(bytes_.data(), data + first, count - first);
    // Published after the bytes, so the reader never sees a count ahead of them.
    written_.store(at + count, std::memory_order_release);
    return count;
}

std::size_t SampleRing::Read(std::uint8_t* out, std::size_t count) {
    count = std::min(count, Available());
    if (count == 0)
        return 0;
    const std::uint64_t at = read_.load(std::memory_order_relaxed);
    const std::size_t start = static_cast<std::size_t>(at % bytes_.size());
    const std::size_t first = std::min(count, bytes_.size() - start);
    std::memcpy(out, bytes_.data() + start, first);
    std::memcpy(out + first, bytes_.data(), count - first);
    read_.store(at + count, std::memory_order_release);
    return count;
}

void SampleRing::Release() {
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<std::uint8_t>().swap(bytes_);
}

}  // namespace engine
