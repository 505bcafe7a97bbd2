#pragma once
// Template JSON for a layout that places an object at (x, y, w, h) in its parent's rect, bottom-left pivot:
// tests build screens of controls at known places with it.

#include <nlohmann/json.hpp>

inline nlohmann::json Box(float x, float y, float w, float h) {
    return {{"type", "engine.RectLayout"},
            {"fields",
             {{"anchorMin", {0, 0}},
              {"anchorMax", {0, 0}},
              {"pivot", {0, 0}},
              {"anchoredPosition", {x, y}},
              {"sizeDelta", {w, h}}}}};
}
