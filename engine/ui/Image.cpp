/*
 * Works out how much of an image's rect is drawn and reports the sprite's pixel size as the
 * preferred size, which is 0 without a sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectLayout.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // std::clamp lets NaN through, hence the separate test.
    fillAmount_ = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::GetFilledRect() const {
    return FilledPart(GetRect());
}

Rect Image::FilledPart(Rect r) const {
    if (type != ImageType::Filled)
        return r;
    if (fillMethod == FillMethod::Horizontal) {
        // Only the extent shrinks and the origin stays: a rect 200 wide at 0.25 becomes 50 wide.
        r.width *= fillAmount_;
    } else {
        r.height *= fillAmount_;
    }
    return r;
}

void Image::SetNativeSize() {
    if (!sprite)
        return;
    RectLayout& layout = Layout();
    layout.SetSizeWithCurrentAnchors(Axis::Horizontal, static_cast<float>(sprite->Width()));
    layout.SetSizeWithCurrentAnchors(Axis::Vertical, static_cast<float>(sprite->Height()));
}

float Image::PreferredWidth() {
    return sprite ? static_cast<float>(sprite->Width()) : 0;
}

float Image::PreferredHeight(float) {
    return sprite ? static_cast<float>(sprite->Height()) : 0;
}

void Image::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Field("sprite", sprite);
    v.Field("type", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount_);
    // The visitor gets the field itself, so a value it writes bypasses SetFillAmount and is
    // brought into range here.
    fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f);
}

}  // namespace engine
