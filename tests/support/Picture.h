#pragma once
// A PNG file's pixels, for tests that look at what was drawn: loaded through SDL_image, read as RGBA.
// Usage:
//   const Picture shot("chat.png");
//   EXPECT_GT(shot.Count({160, 231, 90}), 0);

#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Color32.h"

// A PNG file's pixels as RGBA rows, top row first.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    engine::Color32 At(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of exactly `color` in rows [top, bottom).
    int Count(engine::Color32 color, int top = 0, int bottom = -1) const {
        int n = 0;
        for (int y = top; y < (bottom < 0 ? Height() : bottom); ++y)
            for (int x = 0; x < Width(); ++x)
                n += At(x, y) == color;
        return n;
    }
    // Pixels in rows [top, bottom) that differ from `other`'s by more than a little.
    int Differences(const Picture& other, int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < Width(); ++x) {
                const engine::Color32 a = At(x, y), b = other.At(x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
            }
        return n;
    }
    // Pixels in rows [top, bottom) that are not (nearly) black.
    int Lit(int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < Width(); ++x) {
                const engine::Color32 c = At(x, y);
                n += c.r + c.g + c.b > 60;
            }
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};
