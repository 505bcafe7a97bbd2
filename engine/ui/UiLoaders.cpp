#include "engine/ui/UiLoaders.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

std::unique_ptr<Asset> LoadPng(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        throw IoError("cannot read the picture " + file.filename().string() + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw IoError("cannot convert the picture " + file.filename().string());
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(
            pixels.data() + static_cast<std::size_t>(row) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto sprite = std::make_unique<Sprite>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return sprite;
}

std::unique_ptr<Asset> LoadTtf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw IoError("cannot read " + file.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<Font>(std::move(bytes));
}

}  // namespace

void UiLoaders::Register(Resources& resources) {
    resources.AddLoader(".png", LoadPng);
    resources.AddLoader(".ttf", LoadTtf);
}

}  // namespace engine
