#pragma once
// A packaged picture (".png", loaded with SDL2_image): its pixel size and its pixels as 8-bit RGBA rows, top
// row first, for the renderer. Made in code for tests and generated content.

#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Sprite : public Asset {
  public:
    Sprite(int width, int height, std::vector<std::uint8_t> rgba = {})
        : width_(width), height_(height), rgba_(std::move(rgba)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return rgba_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
