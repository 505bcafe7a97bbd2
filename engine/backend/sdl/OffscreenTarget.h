#pragma once
// A picture in memory to draw into with no display: an RGBA surface and SDL's software renderer over it. Used
// for screenshots and for tests that check what was drawn.
// Usage:
//   OffscreenTarget target(1080, 1920);
//   SdlRenderer renderer(runtime, target.Renderer());
//   renderer.Draw();  target.PixelAt(10, 20);  target.SavePng("shot.png");
// Main thread only.

#include <filesystem>

#include "engine/core/Color32.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class OffscreenTarget {
  public:
    // IoError when the picture cannot be made (a size of 0 or less, or no memory).
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    // Ends a frame's drawing as a window's present does.
    void Present() const;
    int Width() const;
    int Height() const;
    // The pixel at column x, row y counted from the top (what SDL and the PNG file call row y); drawing still
    // queued in the renderer is finished first. Transparent black outside the picture.
    Color32 PixelAt(int x, int y) const;
    // Writes the picture as a PNG file, whole or not at all (AtomicFile); IoError when it cannot be written.
    void SavePng(const std::filesystem::path& file) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
