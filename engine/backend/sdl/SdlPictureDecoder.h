#pragma once
// Pictures decoded by SDL2_image and converted to RGBA rows; needs no display.

#include <filesystem>

#include "engine/ui/PictureDecoder.h"

namespace engine {

class SdlPictureDecoder {
  public:
    SdlPictureDecoder() = delete;
    // IoError naming the file when it cannot be read or converted.
    static DecodedPicture Decode(const std::filesystem::path& file);
};

}  // namespace engine
