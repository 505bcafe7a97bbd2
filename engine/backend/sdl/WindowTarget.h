#pragma once
// A window on the display to draw into, made the one way the player's window makes its own (SdlWindow uses
// the same two calls): resizable, at the display's pixel density, on SDL's first renderer with vertical
// sync (any renderer when that one cannot start), pictures drawn at another size filtered linearly. For the
// benchmarks that measure drawing on the window's own renderer (under Xvfb: SDL's OpenGL on Mesa's software
// rasteriser). Usage:
//   WindowTarget target(450, 800);
//   SdlRenderer renderer(runtime, target.Renderer());
//   renderer.Draw();  target.PixelAt(0, 0);  // the drawing has finished
// Main thread only.

#include <string>

#include "engine/core/Color32.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class WindowTarget {
  public:
    // IoError when there is no display or nothing can be drawn in the window.
    WindowTarget(int width, int height);
    ~WindowTarget();
    WindowTarget(const WindowTarget&) = delete;
    WindowTarget& operator=(const WindowTarget&) = delete;

    // The player's window and its renderer, as both this target and SdlWindow make them; null when SDL
    // could not make one (SDL_GetError says why). The video subsystem must be started.
    static SDL_Window* OpenWindow(const std::string& title, int width, int height);
    static SDL_Renderer* OpenRenderer(SDL_Window* window);

    SDL_Renderer* Renderer() const { return renderer_; }
    // The renderer SDL chose ("opengl", "software", ...).
    std::string RendererName() const;
    // The drawable size in pixels.
    int Width() const;
    int Height() const;
    void Present() const;
    // The pixel at column x, row y counted from the top, read back from the renderer: everything drawn so far
    // has finished first. Transparent black outside the drawable or when it cannot be read.
    Color32 PixelAt(int x, int y) const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
