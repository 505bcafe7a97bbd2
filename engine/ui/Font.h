#pragma once
// A packaged TrueType font (".ttf"), measured by the font backend the player installed (FontBackend;
// see FontMetrics), with no display needed. The backend reads the file itself, as it needs it. One font size
// unit is one canvas unit. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/ui/FontMetrics.h"

namespace engine {

class Font : public Asset {
  public:
    // IoError when no font backend is installed or `file` is not a font it can open.
    explicit Font(const std::filesystem::path& file);
    ~Font() override;

    // Width of one line of UTF-8 text.
    float MeasureWidth(std::string_view text, int size);
    // Distance between the baselines of two lines.
    float LineHeight(int size);
    // Greedy word wrap into lines no wider than `width` (a single word wider than that gets a line of its
    // own); '\n' always breaks. Empty text has no lines.
    std::vector<std::string> Wrap(std::string_view text, int size, float width);
    // Whether the font draws this character itself (a missing one shows as a box).
    bool HasGlyph(char32_t character) { return metrics_->HasGlyph(character); }
    // What the backend measures with (a drawing backend may draw with what it holds).
    FontMetrics& Metrics() { return *metrics_; }

  private:
    std::unique_ptr<FontMetrics> metrics_;
};

}  // namespace engine
