#pragma once
// A picture file named from outside (a path a user typed): read only after what it declares has been
// checked. It must be a regular file of at most limits::kPictureFileBytes holding a PNG or a JPEG whose
// declared size (the PNG's IHDR, the JPEG's frame header) is within limits::kImageSide and
// limits::kImagePixels; only then is it decoded, by the image backend the player installed
// (UiLoaders::DecodePicture). Every failure is an IoError that says which check failed. Usage:
//   engine::DecodedPicture photo = engine::PictureFile::Load(dataDir / "photo.jpg");

#include <cstdint>
#include <filesystem>

#include "engine/ui/PictureDecoder.h"

namespace engine {

class PictureFile {
  public:
    enum class Format { Png, Jpeg };
    struct Header {
        Format format = Format::Png;
        std::uint64_t width = 0;
        std::uint64_t height = 0;
    };

    PictureFile() = delete;

    // The format and size the file declares; IoError when it is no PNG or JPEG, or ends before saying.
    static Header ReadHeader(const std::filesystem::path& file);
    static DecodedPicture Load(const std::filesystem::path& file);
};

}  // namespace engine
