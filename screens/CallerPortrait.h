#pragma once
// A photo made into a round portrait, as the app's avatars are: the middle square of the picture, scaled
// down (by averaging) to at most kMaxSide pixels a side, outside a circle transparent with a smooth edge.

#include <memory>

#include "engine/ui/PictureDecoder.h"
#include "engine/ui/Sprite.h"

class CallerPortrait {
  public:
    static constexpr int kMaxSide = 512;

    CallerPortrait() = delete;

    static std::unique_ptr<engine::Sprite> Make(const engine::DecodedPicture& picture);
};
