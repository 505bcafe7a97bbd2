/*
 * Frees a sprite's pixel memory and decodes the source file again on request; the decoded pixels
 * go to the caller and do not refill the sprite.
 */
#include "engine/ui/Sprite.h"

#include <string>
#include <utility>

#include "engine/core/Error.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

void Sprite::ReleasePixels() {
    if (sourceFile_.empty() || released_)
        return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(rgba_);
    released_ = true;
}

std::vector<std::uint8_t> Sprite::DecodeAgain() const {
    DecodedPicture picture = UiLoaders::DecodePicture(sourceFile_);
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (picture.width != width_ || picture.height != height_ || picture.rgba.size() < bytes)
        throw IoError("the picture " + sourceFile_.filename().string() + " is no longer the " +
                      std::to_string(width_) + " x " + std::to_string(height_) + " picture it was loaded as");
    return std::move(picture.rgba);
}

}  // namespace engine
