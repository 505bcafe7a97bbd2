#include "engine/backend/headless/NullPictureDecoder.h"

#include <cstddef>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/Limits.h"
#include "engine/ui/PictureFile.h"

namespace engine {

DecodedPicture NullPictureDecoder::Decode(const std::filesystem::path& file) {
    const PictureFile::Header header = PictureFile::ReadHeader(file);
    // The blank picture takes the memory the header asks for, so it is bounded as a decoder's would be.
    if (header.width == 0 || header.height == 0 || header.width > limits::kImageSide ||
        header.height > limits::kImageSide ||
        header.width * header.height > static_cast<std::uint64_t>(limits::kImagePixels))
        throw IoError("cannot read the picture " + file.filename().string() + ": it is " +
                      std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels");
    DecodedPicture picture{static_cast<int>(header.width), static_cast<int>(header.height), {}};
    picture.rgba.assign(static_cast<std::size_t>(header.width * header.height * 4), 0);
    return picture;
}

}  // namespace engine
