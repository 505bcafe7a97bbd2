#include "engine/backend/sdl/SdlFontMetrics.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/core/Error.h"

namespace engine {

SdlFontMetrics::SdlFontMetrics(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    // SDL2_ttf counts its initialisations, so every font holds one and gives it back.
    if (TTF_Init() != 0)
        throw IoError(std::string("the font library did not start: ") + TTF_GetError());
    try {
        At(16);
    } catch (...) {
        TTF_Quit();
        throw;
    }
}

SdlFontMetrics::~SdlFontMetrics() {
    for (auto& [size, font] : bySize_)
        TTF_CloseFont(font);
    TTF_Quit();
}

std::unique_ptr<FontMetrics> SdlFontMetrics::Open(std::span<const std::uint8_t> bytes) {
    return std::make_unique<SdlFontMetrics>(bytes);
}

TTF_Font* SdlFontMetrics::At(int size) {
    size = std::max(size, 1);
    if (auto it = bySize_.find(size); it != bySize_.end())
        return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!font)
        throw IoError(std::string("cannot open the font: ") + TTF_GetError());
    bySize_.emplace(size, font);
    return font;
}

float SdlFontMetrics::MeasureWidth(std::string_view text, int size) {
    int w = 0, h = 0;
    const std::string copy(text);
    if (TTF_SizeUTF8(At(size), copy.c_str(), &w, &h) != 0)
        throw FormatError("cannot measure the text");
    return static_cast<float>(w);
}

float SdlFontMetrics::LineHeight(int size) {
    return static_cast<float>(TTF_FontLineSkip(At(size)));
}

bool SdlFontMetrics::HasGlyph(char32_t character) {
    return TTF_GlyphIsProvided32(At(16), static_cast<Uint32>(character)) != 0;
}

}  // namespace engine
