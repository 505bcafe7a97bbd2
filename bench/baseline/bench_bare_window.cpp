// The baseline of the window's memory target: a bare SDL window made as the player's window makes it, by the
// same two calls (same size, flags, scaling hint and renderer: under Xvfb on a machine without a GPU, SDL's
// software renderer into the display's framebuffer; with one, SDL's OpenGL), cleared and presented at
// 60 frames a second for the same three seconds as each of bench_window_memory's stretches, with the same
// sound device opened. The figure is the process's peak resident size (VmHWM) in MB, read the same way. With
// BENCH_MEMORY_MAP=DIR it also writes where its resident memory is to DIR/bare.tsv (bench/MemoryMap.h).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/MemoryMap.h"
#include "bench/ProcessMemory.h"
#include "engine/backend/sdl/WindowTarget.h"

namespace {

constexpr auto kDwell = std::chrono::seconds(3);

void BM_BareSdlWindow(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    const bool hasDisplay = display && *display;
    if (!hasDisplay)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        state.SkipWithError((std::string("SDL did not start: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* window = engine::WindowTarget::OpenWindow("bare", 450, 800);
    SDL_Renderer* renderer = window ? engine::WindowTarget::OpenRenderer(window) : nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!renderer || audio == 0) {
        state.SkipWithError((std::string("no window, renderer or sound device: ") + SDL_GetError()).c_str());
        SDL_Quit();
        return;
    }
    SDL_PauseAudioDevice(audio, 0);
    // With BENCH_BARE_DRAW=texture each frame also blends one 256 x 256 texture: what drawing anything at
    // all costs the renderer (a software OpenGL: its shader compiler's pages), apart from what the app draws.
    const char* draw = std::getenv("BENCH_BARE_DRAW");
    SDL_Texture* texture = nullptr;
    if (draw && std::string(draw) == "texture") {
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32)) {
            SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 40, 160));
            texture = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        }
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16667);
    for (auto _ : state) {
        const auto end = Clock::now() + kDwell;
        auto next = Clock::now() + period;
        int shade = 0;
        while (Clock::now() < end) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            // A picture that changes, so every frame is drawn and presented.
            shade = (shade + 1) % 256;
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(shade), 32, 64, 255);
            SDL_RenderClear(renderer);
            if (texture) {
                const SDL_Rect where{40, 40, 256, 256};
                SDL_RenderCopy(renderer, texture, nullptr, &where);
            }
            SDL_RenderPresent(renderer);
            std::this_thread::sleep_until(next);
            next += period;
        }
    }
    state.counters["peak_MB"] = bench::PeakMb();
    bench::ReportMemoryMapIfAsked(texture ? "bare_texture" : "bare",
                                  texture ? "the bare window, one texture drawn" : "the bare window");
    SDL_RendererInfo info{};
    const std::string drawer = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
    state.SetLabel(std::string(hasDisplay ? "window on DISPLAY" : "offscreen window") + ", " + drawer +
                   (texture ? ", one texture drawn" : ""));
    if (texture)
        SDL_DestroyTexture(texture);
    SDL_CloseAudioDevice(audio);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_BareSdlWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
