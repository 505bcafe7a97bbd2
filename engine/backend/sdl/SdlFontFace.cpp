#include "engine/backend/sdl/SdlFontFace.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/core/Error.h"

namespace engine {

namespace {

constexpr int kFirstSize = 16;

void Start() {
    // SDL2_ttf counts its initialisations, so every face holds one and gives it back.
    if (TTF_Init() != 0)
        throw IoError(std::string("the font library did not start: ") + TTF_GetError());
}

}  // namespace

SdlFontFace::SdlFontFace(const std::filesystem::path& file) {
    Start();
    Opened(TTF_OpenFont(file.string().c_str(), kFirstSize), kFirstSize);
}

void SdlFontFace::Opened(TTF_Font* font, int size) {
    if (!font) {
        const std::string why = TTF_GetError();
        TTF_Quit();
        throw IoError("cannot open the font: " + why);
    }
    font_ = font;
    size_ = size;
}

SdlFontFace::~SdlFontFace() {
    TTF_CloseFont(font_);
    TTF_Quit();
}

TTF_Font* SdlFontFace::At(int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    if (pixelSize != size_) {
        if (TTF_SetFontSize(font_, pixelSize) != 0) {
            // Whatever size the face was left at, the next call sets its own.
            size_ = 0;
            throw IoError("cannot set the font to " + std::to_string(pixelSize) +
                          " pixels: " + TTF_GetError());
        }
        size_ = pixelSize;
    }
    return font_;
}

}  // namespace engine
