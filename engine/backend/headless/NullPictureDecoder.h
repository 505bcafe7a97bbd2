#pragma once
// Pictures with no image library: a PNG file loads as a fully transparent picture of the size its header
// gives, so layouts that follow a picture's size come out as with a real decoder while nothing is drawn.

#include <filesystem>

#include "engine/ui/PictureDecoder.h"

namespace engine {

class NullPictureDecoder {
  public:
    NullPictureDecoder() = delete;
    // IoError naming the file when it cannot be read or is not a PNG. The size is already bounded by the
    // caller (UiLoaders::DecodePicture).
    static DecodedPicture Decode(const std::filesystem::path& file);
};

}  // namespace engine
