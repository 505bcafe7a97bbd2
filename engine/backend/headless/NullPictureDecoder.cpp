#include "engine/backend/headless/NullPictureDecoder.h"

#include <cstddef>
#include <optional>

#include "engine/core/Error.h"
#include "engine/ui/PngHeader.h"

namespace engine {

DecodedPicture NullPictureDecoder::Decode(const std::filesystem::path& file) {
    const std::optional<PngHeader> header = PngHeader::Read(file);
    if (!header || header->width == 0 || header->height == 0)
        throw IoError("cannot read the picture " + file.filename().string() + ": it is not a PNG file");
    DecodedPicture picture{static_cast<int>(header->width), static_cast<int>(header->height), {}};
    picture.rgba.assign(static_cast<std::size_t>(header->width) * header->height * 4, 0);
    return picture;
}

}  // namespace engine
