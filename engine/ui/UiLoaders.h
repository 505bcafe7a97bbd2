#pragma once
// The user interface's resource kinds: ".png" pictures as Sprite (decoded by the image backend the player
// installed, see PictureDecoder) and ".ttf" fonts as Font (see FontBackend). Both load without a display.

#include "engine/ui/PictureDecoder.h"

namespace engine {

class Resources;

class UiLoaders {
  public:
    static void Register(Resources& resources);
    // A picture file through the installed decoder (a screenshot read back, say); IoError when it cannot be
    // read or no image backend is installed.
    static DecodedPicture DecodePicture(const std::filesystem::path& file);
};

}  // namespace engine
