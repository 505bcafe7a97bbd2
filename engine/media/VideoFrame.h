#pragma once
// One decoded video picture, in one of two layouts:
// - Rgba: 8-bit RGBA rows in `rgba`, top row first, no gap between rows.
// - Yuv420: the decoder's own 8-bit planes, Y at full size and U, V at half size each way (rounded up), top
//   row first: plane i starts at `planes[i]` with `strides[i]` bytes from one row to the next. `colors` says
//   how they map to RGB; the renderer converts them when it draws. The bytes belong to the decoder's
//   picture, which `owner` keeps alive for as long as any copy of the frame holds it, so handing a picture on
//   copies no pixels.
// `serial` changes with every new picture, so a renderer uploads it only when it is new. Once a renderer's
// texture holds the picture, the decoder may take its pixels back (VideoDecoder::LetGo): the frame then keeps
// its size, layout, time and serial but no pixels (HasPixels() is false).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct VideoFrame {
    enum class Layout : std::uint8_t { Rgba, Yuv420 };
    // The YUV to RGB mappings renderers apply themselves: BT.601 in limited (16-235) or full range, BT.709
    // in limited range.
    enum class YuvColors : std::uint8_t { Bt601Limited, Bt601Full, Bt709Limited };

    int width = 0;
    int height = 0;
    Layout layout = Layout::Rgba;
    std::vector<std::uint8_t> rgba;
    std::array<const std::uint8_t*, 3> planes{};
    std::array<int, 3> strides{};
    YuvColors colors = YuvColors::Bt601Limited;
    std::shared_ptr<const void> owner;
    // Seconds from the start of the clip.
    double pts = 0;
    std::uint64_t serial = 0;

    bool HasPixels() const { return layout == Layout::Rgba ? !rgba.empty() : planes[0] != nullptr; }
};

}  // namespace engine
