#pragma once

// Walking up the scene tree the way the event system does, shared by the driver's taps and the monkey so both
// decide reachability and map points by the same rule.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace callsim {

inline const engine::SceneObject* Parent(const engine::SceneObject& object) {
    const engine::Transform* parent = object.GetTransform().GetParent();
    return parent ? &parent->GetSceneObject() : nullptr;
}

// The nearest active and enabled handler up from `from`, found the way the event system finds it.
template <class Handler>
const engine::Component* NearestHandler(const engine::SceneObject& from) {
    for (const engine::SceneObject* at = &from; at; at = Parent(*at)) {
        for (const auto& c : at->Components()) {
            if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
                return c.get();
        }
    }
    return nullptr;
}

// The canvas whose tree holds the object: the outermost one, since the event system maps screen points
// through it for everything inside, nested canvases included.
inline const engine::Canvas* OuterCanvas(const engine::SceneObject& object) {
    const engine::Canvas* outer = nullptr;
    for (const engine::SceneObject* at = &object; at; at = Parent(*at)) {
        if (const auto* canvas = at->GetComponent<engine::Canvas>())
            outer = canvas;
    }
    return outer;
}

}  // namespace callsim
