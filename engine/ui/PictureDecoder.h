#pragma once
// What an image backend provides (SDL2_image in engine/backend/sdl): a picture file decoded into RGBA
// pixels, rows top first, with no display needed. IoError naming the file when it cannot be read or decoded.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes: red, green, blue, alpha.
    std::vector<std::uint8_t> rgba;
};

using PictureDecoder = DecodedPicture (*)(const std::filesystem::path& file);

// What an image backend installs (see BackendSlot).
struct PictureBackend {
    static constexpr const char* kKind = "image";
    PictureDecoder decode = nullptr;
};

}  // namespace engine
