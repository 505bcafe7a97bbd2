/*
 * Finds the label's font when first needed and measures the text with it; both preferred sizes
 * count or measure what Lines returns.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <limits>

#include "engine/runtime/Runtime.h"

namespace engine {

Font& TextLabel::ResolvedFont() {
    // The loaded default is stored in the field, so later calls skip the lookup.
    if (!font)
        font = Runtime::Current().GetResources().Load<Font>(kDefaultFont);
    if (!font)
        throw MissingResourceError(std::string("the text label has no font and there is no ") + kDefaultFont);
    return *font;
}

std::vector<std::string> TextLabel::Lines(float width) {
    // An infinite width turns wrapping off without a second code path.
    if (!wrap)
        width = std::numeric_limits<float>::infinity();
    return ResolvedFont().Wrap(text, size, width);
}

float TextLabel::PreferredWidth() {
    float widest = 0;
    // Infinite whatever `wrap` says, since the preferred width is that of unwrapped text.
    for (const auto& line : Lines(std::numeric_limits<float>::infinity())) {
        widest = std::max(widest, ResolvedFont().MeasureWidth(line, size));
    }
    return widest;
}

float TextLabel::PreferredHeight(float width) {
    return static_cast<float>(Lines(width).size()) * ResolvedFont().LineHeight(size);
}

void TextLabel::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("size", size);
    v.Field("alignment", alignment);
    v.Field("wrap", wrap);
}

}  // namespace engine
