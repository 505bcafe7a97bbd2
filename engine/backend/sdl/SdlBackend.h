#pragma once
// The SDL backend's display-free half: Install makes fonts measure through SDL2_ttf and pictures decode
// through SDL2_image from then on. The window, renderer and mixer are made by the window loop. The player
// installs it through its backend table. Main thread only.

namespace engine {

class SdlBackend {
  public:
    SdlBackend() = delete;
    static void Install();
};

}  // namespace engine
