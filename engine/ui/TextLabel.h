#pragma once
// Draws UTF-8 text in a font at a size (canvas units), aligned inside its rect, wrapped at word boundaries to
// the rect's width when `wrap` is set. Its preferred height for a width comes from the font's real metrics.
// Without a font it uses the packaged default, "Fonts/DejaVuSans".

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextLabel : public Graphic {
  public:
    static constexpr const char* kDefaultFont = "Fonts/DejaVuSans";

    std::string text;
    Ref<Font> font;
    int size = 32;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;

    TextLabel() { raycastTarget = false; }

    // The font in use; MissingResourceError when neither the field nor the default font is there.
    Font& ResolvedFont();
    // The lines as drawn inside `width` (wrapped when `wrap` is set).
    std::vector<std::string> Lines(float width);

    // The widest line, unwrapped.
    float PreferredWidth() override;
    // Line count at this width times the line height; 0 for empty text.
    float PreferredHeight(float width) override;
    void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
