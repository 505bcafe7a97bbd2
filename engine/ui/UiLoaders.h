#pragma once
// The user interface's resource kinds: ".png" pictures as Sprite (SDL2_image) and ".ttf" fonts as Font
// (SDL2_ttf). Both load without a display.

namespace engine {

class Resources;

class UiLoaders {
  public:
    static void Register(Resources& resources);
};

}  // namespace engine
