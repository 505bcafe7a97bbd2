#pragma once
// Font metrics over SDL2_ttf: one SDL font is opened per point size on first use, read from the bytes the
// Font asset keeps. Needs no display. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "engine/ui/FontMetrics.h"

struct _TTF_Font;

namespace engine {

class SdlFontMetrics final : public FontMetrics {
  public:
    // IoError when SDL2_ttf does not start or the bytes are not a font it can open.
    explicit SdlFontMetrics(std::span<const std::uint8_t> bytes);
    ~SdlFontMetrics() override;
    SdlFontMetrics(const SdlFontMetrics&) = delete;
    SdlFontMetrics& operator=(const SdlFontMetrics&) = delete;

    static std::unique_ptr<FontMetrics> Open(std::span<const std::uint8_t> bytes);

    float MeasureWidth(std::string_view text, int size) override;
    float LineHeight(int size) override;
    bool HasGlyph(char32_t character) override;

  private:
    _TTF_Font* At(int size);

    std::span<const std::uint8_t> bytes_;
    std::map<int, _TTF_Font*> bySize_;
};

}  // namespace engine
