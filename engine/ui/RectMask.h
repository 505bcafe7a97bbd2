#pragma once
// Clips its subtree to its own rect: parts of descendants outside it are neither drawn nor hit (a scroll
// view's viewport).

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
