#pragma once
// A window on the display to draw into, made the one way the player's window makes its own (SdlWindow uses
// the same two calls): resizable, at the display's pixel density, pictures drawn at another size filtered
// linearly. It draws with SDL's software renderer into the display's framebuffer where OpenGL could only be
// rasterised on the CPU (DrawsInSoftware), else with SDL's first renderer with vertical sync (any renderer
// when that one cannot start). For the benchmarks that measure drawing on the window's own renderer (under
// Xvfb on a machine without a GPU: SDL's software renderer). Usage:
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
    // Whether OpenRenderer draws with SDL's software renderer: on X11 with no GPU device to be seen (Linux's
    // /dev/dri, NVIDIA's /dev/nvidia0) or with LIBGL_ALWAYS_SOFTWARE set, where OpenGL would be Mesa's
    // rasteriser on the CPU. Loading it costs LLVM's relocations at start and some 80 MB of memory, and it
    // draws a frame with more CPU than SDL's blitter does. Never when SDL_RENDER_DRIVER names a renderer.
    static bool DrawsInSoftware();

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
