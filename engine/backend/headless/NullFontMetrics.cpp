#include "engine/backend/headless/NullFontMetrics.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/Error.h"

namespace engine {

std::unique_ptr<FontMetrics> NullFontMetrics::Open(std::span<const std::uint8_t> bytes) {
    // The sfnt version tags: TrueType (0x00010000 or "true"), OpenType ("OTTO") and a collection ("ttcf").
    static constexpr std::array<std::array<std::uint8_t, 4>, 4> kTags = {
        {{0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}}};
    const bool font = bytes.size() >= 4 && std::any_of(kTags.begin(), kTags.end(), [&](const auto& tag) {
                          return std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
                      });
    if (!font)
        throw IoError("cannot open the font: it is not a TrueType or OpenType font");
    return std::make_unique<NullFontMetrics>();
}

float NullFontMetrics::MeasureWidth(std::string_view text, int size) {
    // One advance per character: UTF-8 continuation bytes (10xxxxxx) start none.
    const auto characters = std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return static_cast<float>(characters) * 0.5f * static_cast<float>(size);
}

float NullFontMetrics::LineHeight(int size) {
    return 1.2f * static_cast<float>(size);
}

}  // namespace engine
