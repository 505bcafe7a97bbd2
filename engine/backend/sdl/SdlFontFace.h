#pragma once
// One SDL2_ttf font over one TrueType file, serving every pixel size from that one face: a face costs about
// 185 KB of tables, so the metrics, the renderer and the advertisement overlay share the Font asset's face
// (SdlFontMetrics::FaceOf) instead of opening the file once per size and user. The face reads its glyphs
// from the file as it needs them, so the file's bytes are not kept in memory. A size change empties the
// face's glyph cache, and setting even the same size again does, so At changes it only when it differs.
// Usage:
//   SdlFontFace face(resourcesRoot / "Fonts/DejaVuSans.ttf");
//   TTF_SizeUTF8(face.At(32), "text", &w, &h);  // the pointer is set to 32 until the next At
// Main thread only (as all of SDL2_ttf's use here): the face's size is state that every caller changes.

#include <filesystem>

struct _TTF_Font;

namespace engine {

class SdlFontFace {
  public:
    // IoError when SDL2_ttf does not start or `file` does not open as a font.
    explicit SdlFontFace(const std::filesystem::path& file);
    ~SdlFontFace();
    SdlFontFace(const SdlFontFace&) = delete;
    SdlFontFace& operator=(const SdlFontFace&) = delete;

    // The font set to `pixelSize` (at least 1), valid at that size until the next At with another; the
    // caller uses it before anything else may ask this face for a size. IoError when the size cannot be set.
    _TTF_Font* At(int pixelSize);
    // The font at whatever size it has: for what every size answers alike (which characters it has).
    _TTF_Font* AnySize() const { return font_; }

  private:
    void Opened(_TTF_Font* font, int size);

    _TTF_Font* font_ = nullptr;
    int size_ = 0;
};

}  // namespace engine
