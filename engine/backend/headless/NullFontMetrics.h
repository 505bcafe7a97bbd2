#pragma once
// Font metrics with no font library: every character is half the size wide and lines are 1.2 times the size
// apart, whatever the font; every character counts as drawn by it. Layouts come out the same on every
// machine, only not as a real font would measure them. Main thread only.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/ui/FontMetrics.h"

namespace engine {

class NullFontMetrics final : public FontMetrics {
  public:
    // IoError when the file does not start as a TrueType or OpenType font does.
    static std::unique_ptr<FontMetrics> Open(const std::filesystem::path& file);

    float MeasureWidth(std::string_view text, int size) override;
    float LineHeight(int size) override;
    bool HasGlyph(char32_t) override { return true; }
};

}  // namespace engine
