/*
 * Answers measuring questions by setting the shared face to the asked size and querying SDL2_ttf.
 * The size stays set afterwards, so a measurement fetches the font through At each time rather
 * than keeping the pointer.
 */
#include "engine/backend/sdl/SdlFontMetrics.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/core/Error.h"
#include "engine/ui/Font.h"

namespace engine {

SdlFontMetrics::SdlFontMetrics(const std::filesystem::path& file) : face_(file) {}

std::unique_ptr<FontMetrics> SdlFontMetrics::Open(const std::filesystem::path& file) {
    return std::make_unique<SdlFontMetrics>(file);
}

SdlFontFace* SdlFontMetrics::FaceOf(Font& font) {
    auto* metrics = dynamic_cast<SdlFontMetrics*>(&font.Metrics());
    return metrics ? &metrics->Face() : nullptr;
}

float SdlFontMetrics::MeasureWidth(std::string_view text, int size) {
    int w = 0, h = 0;
    // SDL2_ttf reads up to a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    if (TTF_SizeUTF8(face_.At(size), copy.c_str(), &w, &h) != 0)
        throw FormatError("cannot measure the text");
    return static_cast<float>(w);
}

float SdlFontMetrics::LineHeight(int size) {
    // The same lower bound as in SdlFontFace::At, so sizes 0 and -3 share the entry for 1.
    size = std::max(size, 1);
    if (auto it = lineHeights_.find(size); it != lineHeights_.end())
        return it->second;
    const auto height = static_cast<float>(TTF_FontLineSkip(face_.At(size)));
    lineHeights_.emplace(size, height);
    return height;
}

bool SdlFontMetrics::HasGlyph(char32_t character) {
    return TTF_GlyphIsProvided32(face_.AnySize(), static_cast<Uint32>(character)) != 0;
}

}  // namespace engine
