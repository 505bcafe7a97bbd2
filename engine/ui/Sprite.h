#pragma once
// A packaged picture (".png", loaded with SDL2_image): its pixel size and its pixels as 8-bit RGBA rows, top
// row first, for the renderer. Made in code for tests and generated content. A sprite may carry border
// insets (from "<name>.sprite.json" beside the picture: {"border": [left, bottom, right, top]}, in pixels):
// images then draw it in nine patches, its corners at their own size (one sprite pixel to one canvas unit),
// its edges stretched along one direction and its middle along both, so rounded corners stay round.
// A sprite loaded from a file may let its pixels go once a renderer keeps them in a texture of its own for
// the sprite's life (a window's); a renderer that needs them later decodes them again from that file.

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Sprite : public Asset {
  public:
    struct Border {
        int left = 0, bottom = 0, right = 0, top = 0;
        bool IsEmpty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
        bool operator==(const Border&) const = default;
    };

    Sprite(int width, int height, std::vector<std::uint8_t> rgba = {})
        : width_(width), height_(height), rgba_(std::move(rgba)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Empty once let go (PixelsReleased).
    const std::vector<std::uint8_t>& Pixels() const { return rgba_; }
    const Border& GetBorder() const { return border_; }
    // Each inset is clamped to 0 .. the sprite's size, and the two of one direction together to that size.
    void SetBorder(Border border);

    // The picture file the pixels were decoded from; empty for a sprite made in code, which keeps them.
    const std::filesystem::path& SourceFile() const { return sourceFile_; }
    void SetSourceFile(std::filesystem::path file) { sourceFile_ = std::move(file); }
    // Frees the pixels when they can be decoded again from the source file.
    void ReleasePixels();
    bool PixelsReleased() const { return released_; }
    // The source file decoded again: the pixels as they were. IoError when it can no longer be read, or now
    // holds a picture of another size.
    std::vector<std::uint8_t> DecodeAgain() const;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    Border border_;
    std::filesystem::path sourceFile_;
    bool released_ = false;
};

inline void Sprite::SetBorder(Border b) {
    const auto clamp = [](int v, int size) { return v < 0 ? 0 : v > size ? size : v; };
    b.left = clamp(b.left, width_);
    b.right = clamp(b.right, width_ - b.left);
    b.bottom = clamp(b.bottom, height_);
    b.top = clamp(b.top, height_ - b.bottom);
    border_ = b;
}

}  // namespace engine
