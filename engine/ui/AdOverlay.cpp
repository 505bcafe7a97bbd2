#include "engine/ui/AdOverlay.h"

#include <algorithm>
#include <cmath>

namespace engine {

int AdOverlay::CountdownNumber() const {
    return secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
}

Rect AdOverlay::CloseControl(int width, int height) {
    // Big enough for a finger on a phone screen, small enough to stay out of the advertisement's middle.
    const float side = std::max(24.0f, std::round(static_cast<float>(std::min(width, height)) * 0.12f));
    const float margin = std::round(side / 3);
    return {static_cast<float>(width) - margin - side, static_cast<float>(height) - margin - side, side,
            side};
}

Rect AdOverlay::BannerStrip(Edge edge, int width, int height) {
    // About the share of a phone screen that a smart banner takes.
    const float strip = std::max(16.0f, std::round(static_cast<float>(height) / 16));
    const float y = edge == Edge::Top ? static_cast<float>(height) - strip : 0;
    return {0, y, static_cast<float>(width), strip};
}

std::optional<Rect> AdOverlay::BannerStrip(int width, int height) const {
    if (!banner)
        return std::nullopt;
    return BannerStrip(*banner, width, height);
}

}  // namespace engine
