#pragma once
// One decoded video picture as 8-bit RGBA rows, top row first. `serial` changes with every new picture, so a
// renderer uploads it only when it is new.

#include <cstdint>
#include <vector>

namespace engine {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Seconds from the start of the clip.
    double pts = 0;
    std::uint64_t serial = 0;
};

}  // namespace engine
