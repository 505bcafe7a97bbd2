#pragma once

// Walking up the scene tree the way the event system does, shared by the driver's taps and the monkey so both
// decide reachability by the same rule.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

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

}  // namespace callsim
