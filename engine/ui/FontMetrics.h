#pragma once
// What a font backend provides for one font file (SDL2_ttf in engine/backend/sdl): the width of a line of
// UTF-8 text and the distance between baselines, each at a size in pixels. One font size unit is one canvas
// unit. The font's bytes outlive the metrics made from them. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine {

class FontMetrics {
  public:
    // Makes the metrics of the font in `bytes`; IoError when they are not a font the backend can open.
    using Opener = std::unique_ptr<FontMetrics> (*)(std::span<const std::uint8_t> bytes);

    virtual ~FontMetrics() = default;

    // FormatError when the text cannot be measured.
    virtual float MeasureWidth(std::string_view text, int size) = 0;
    virtual float LineHeight(int size) = 0;
    // Whether the font draws this character itself (a missing one shows as a box).
    virtual bool HasGlyph(char32_t character) = 0;
};

// What a font backend installs (see BackendSlot).
struct FontBackend {
    static constexpr const char* kKind = "font";
    FontMetrics::Opener open = nullptr;
};

}  // namespace engine
