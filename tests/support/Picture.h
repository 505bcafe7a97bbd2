#pragma once
// A PNG file's pixels, for tests that look at what was drawn: decoded by the image backend the player
// installs (UiLoaders::DecodePicture), read as RGBA.
// Usage:
//   const Picture shot("chat.png");
//   EXPECT_GT(shot.Count({160, 231, 90}), 0);

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/Color32.h"
#include "engine/ui/UiLoaders.h"

// A PNG file's pixels as RGBA rows, top row first.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file) {
        try {
            picture_ = engine::UiLoaders::DecodePicture(file);
            loaded_ = true;
        } catch (const std::exception& e) {
            error_ = e.what();
        }
    }

    bool Loaded() const { return loaded_; }
    // Why it did not load; empty when it did.
    const std::string& Error() const { return error_; }
    int Width() const { return picture_.width; }
    int Height() const { return picture_.height; }
    engine::Color32 At(int x, int y) const {
        const auto* p = picture_.rgba.data() + (static_cast<std::size_t>(y) * picture_.width + x) * 4;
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
    engine::DecodedPicture picture_;
    bool loaded_ = false;
    std::string error_;
};
