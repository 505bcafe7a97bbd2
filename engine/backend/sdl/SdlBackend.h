#pragma once
// The SDL backend: Install makes fonts measure through SDL2_ttf, pictures decode through SDL2_image and
// windows open through SDL (SdlWindow: renderer and mixer) from then on; fonts and pictures need no display.
// The player installs it through its backend table. Main thread only.

namespace engine {

class SdlBackend {
  public:
    SdlBackend() = delete;
    static void Install();
};

}  // namespace engine
