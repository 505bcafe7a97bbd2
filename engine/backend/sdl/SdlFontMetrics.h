#pragma once
// Font metrics over SDL2_ttf: one face over the font's file (SdlFontFace), set to each size asked for. The
// renderer and the advertisement overlay draw with that same face (FaceOf). Needs no display. Main thread
// only.

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "engine/backend/sdl/SdlFontFace.h"
#include "engine/ui/FontMetrics.h"

namespace engine {

class Font;

class SdlFontMetrics final : public FontMetrics {
  public:
    // IoError when SDL2_ttf does not start or `file` is not a font it can open.
    explicit SdlFontMetrics(const std::filesystem::path& file);

    static std::unique_ptr<FontMetrics> Open(const std::filesystem::path& file);
    // The face `font` is measured with, when SDL2_ttf measures it; none for another backend's metrics.
    static SdlFontFace* FaceOf(Font& font);
    SdlFontFace& Face() { return face_; }

    float MeasureWidth(std::string_view text, int size) override;
    float LineHeight(int size) override;
    bool HasGlyph(char32_t character) override;

  private:
    SdlFontFace face_;
    // Asked for by every label drawn; kept so that drawing does not switch the face's size (which empties
    // its glyph cache).
    std::map<int, float> lineHeights_;
};

}  // namespace engine
