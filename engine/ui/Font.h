#pragma once
// A packaged TrueType font (".ttf"), measured through SDL2_ttf (no display needed). The file's bytes are
// kept; one SDL font is opened per point size on first use. One font size unit is one canvas unit. Main
// thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

struct _TTF_Font;

namespace engine {

class Font : public Asset {
  public:
    // IoError when the bytes are not a font SDL2_ttf can open.
    explicit Font(std::vector<std::uint8_t> bytes);
    ~Font() override;

    // Width of one line of UTF-8 text.
    float MeasureWidth(std::string_view text, int size);
    // Distance between the baselines of two lines.
    float LineHeight(int size);
    // Greedy word wrap into lines no wider than `width` (a single word wider than that gets a line of its
    // own); '\n' always breaks. Empty text has no lines.
    std::vector<std::string> Wrap(std::string_view text, int size, float width);

  private:
    _TTF_Font* At(int size);

    std::vector<std::uint8_t> bytes_;
    std::map<int, _TTF_Font*> bySize_;
};

}  // namespace engine
