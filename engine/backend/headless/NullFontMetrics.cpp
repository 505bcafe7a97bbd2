#include "engine/backend/headless/NullFontMetrics.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/core/Error.h"

namespace engine {

std::unique_ptr<FontMetrics> NullFontMetrics::Open(const std::filesystem::path& file) {
    // The sfnt version tags: TrueType (0x00010000 or "true"), OpenType ("OTTO") and a collection ("ttcf").
    static constexpr std::array<std::array<char, 4>, 4> kTags = {
        {{0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}}};
    std::array<char, 4> head{};
    std::ifstream in(file, std::ios::binary);
    const bool font = in.read(head.data(), head.size()) &&
                      std::any_of(kTags.begin(), kTags.end(), [&](const auto& tag) { return head == tag; });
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
