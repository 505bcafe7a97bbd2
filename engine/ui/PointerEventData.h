#pragma once
// What the event system tells pointer and drag handlers. Positions are screen pixels from the bottom-left
// corner, y up (Canvas turns them into canvas units).

#include "engine/core/Vec2.h"

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    PointerButton button = PointerButton::Left;
    Vec2 pressPosition;
    Vec2 position;
    // Movement since the previous event of this gesture.
    Vec2 delta;
};

}  // namespace engine
