#pragma once
// Pictures with no image library: a PNG or JPEG file loads as a fully transparent picture of the size its
// header gives (PictureFile::ReadHeader), so layouts that follow a picture's size come out as with a real
// decoder while nothing is drawn.

#include <filesystem>

#include "engine/ui/PictureDecoder.h"

namespace engine {

class NullPictureDecoder {
  public:
    NullPictureDecoder() = delete;
    // IoError naming the file when it cannot be read, is neither a PNG nor a JPEG, or declares a size past
    // the bounds of engine/core/Limits.h.
    static DecodedPicture Decode(const std::filesystem::path& file);
};

}  // namespace engine
