/*
 * Turns a picture file into one tightly packed pixel buffer, top row first, going through two SDL
 * surfaces: the one loaded and its converted copy.
 */
#include "engine/backend/sdl/SdlPictureDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <string>

#include "engine/core/Error.h"

namespace engine {

DecodedPicture SdlPictureDecoder::Decode(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        throw IoError("cannot read the picture " + file.filename().string() + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a separate surface, so the loaded one can go before the check below,
    // whose throw then has nothing to free.
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw IoError("cannot convert the picture " + file.filename().string());
    DecodedPicture picture{rgba->w, rgba->h, {}};
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        // Copied row by row because a surface's pitch may exceed width * 4: at width 3, row 2
        // lands at byte 24 but is read from 2 * pitch.
        std::memcpy(
            picture.rgba.data() + static_cast<std::size_t>(row) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace engine
