#pragma once
// What a font backend provides for one font file (SDL2_ttf in engine/backend/sdl): the width of a line of
// UTF-8 text and the distance between baselines, each at a size in pixels. One font size unit is one canvas
// unit. The metrics may read the file again for as long as they live (a face reads its glyphs as it needs
// them), so no copy of it is kept in memory. Main thread only.

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class FontMetrics {
  public:
    // Makes the metrics of the font in `file`; IoError when it is not a font the backend can open.
    using Opener = std::unique_ptr<FontMetrics> (*)(const std::filesystem::path& file);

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
