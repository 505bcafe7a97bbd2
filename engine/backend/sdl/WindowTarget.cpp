/*
 * Opens an SDL window with a renderer, and reads its size and single pixels back. The constructor
 * starts the video subsystem, then makes the window, then the renderer, and the destructor undoes
 * these in reverse. The choice between software and SDL's own pick of renderer depends on the
 * running video driver, so it can only be made once the subsystem is up.
 */
#include "engine/backend/sdl/WindowTarget.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Error.h"

namespace engine {

namespace {

// An empty value and exactly "0" count as not set; any other text, even "false", counts as set.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

// Whether this machine shows a GPU that OpenGL could run on: a DRM device, or NVIDIA's own.
bool GpuVisible() {
#ifdef __linux__
    // With an error code, a missing /dev/dri gives an empty loop instead of an exception, and the
    // check goes on to the NVIDIA device.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card"))
            return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

}  // namespace

bool WindowTarget::DrawsInSoftware() {
    // A renderer asked for by name (SDL_RENDER_DRIVER) is SDL's to choose.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked)
        return false;
    // Null until the video subsystem has started, which gives false here.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return false;
    return Set("LIBGL_ALWAYS_SOFTWARE") || !GpuVisible();
}

SDL_Window* WindowTarget::OpenWindow(const std::string& title, int width, int height) {
    SdlRenderer::FilterScaledPictures();
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

SDL_Renderer* WindowTarget::OpenRenderer(SDL_Window* window) {
    if (DrawsInSoftware()) {
        // Into the display's own framebuffer: left to itself, SDL would show the window's pixels through an
        // OpenGL renderer, loading the GL driver after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE))
            return renderer;
    }
    // Also reached when the software renderer could not be made. The second attempt drops the
    // vertical sync requirement, so Present may then return without waiting for the display.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

WindowTarget::WindowTarget(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw IoError(std::string("no display to open a window on: ") + SDL_GetError());
    window_ = OpenWindow("callsim", width, height);
    renderer_ = window_ ? OpenRenderer(window_) : nullptr;
    if (!renderer_) {
        // Copied before the clean-up, whose SDL calls could replace the message. The clean-up is
        // done by hand because a constructor that throws never gets its destructor run.
        const std::string why = SDL_GetError();
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw IoError("cannot draw in a window: " + why);
    }
}

WindowTarget::~WindowTarget() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string WindowTarget::RendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
}

int WindowTarget::Width() const {
    int w = 0;
    // Pixels, not window units: a window 450 units wide on a display of density 2 gives 900. Stays
    // 0 if SDL cannot tell.
    SDL_GetRendererOutputSize(renderer_, &w, nullptr);
    return w;
}
int WindowTarget::Height() const {
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, nullptr, &h);
    return h;
}

void WindowTarget::Present() const {
    SDL_RenderPresent(renderer_);
}

Color32 WindowTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return {0, 0, 0, 0};
    // The last valid column is Width() - 1. One pixel of four bytes makes the row pitch 4, and
    // RGBA32 puts the bytes in the order r, g, b, a on any byte order. Read before Present, after
    // which SDL no longer guarantees the back buffer's contents.
    const SDL_Rect one{x, y, 1, 1};
    std::uint8_t rgba[4] = {};
    if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
        return {0, 0, 0, 0};
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace engine
