/*
 * Holds a colour as four bytes, opaque white by default; alpha may be left out and is then 255,
 * opaque.
 */
#pragma once
#include <cstdint>

namespace engine {

// A colour with 8-bit channels.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;
};

}  // namespace engine
