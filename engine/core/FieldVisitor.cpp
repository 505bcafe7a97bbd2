/*
 * Resolves an object to one that passes the caller's type test, trying the object itself before
 * its relatives.
 */
#include "engine/core/FieldVisitor.h"

#include "engine/core/SceneObject.h"

namespace engine {

Object* ConvertForSlot(Object* object, bool (*fits)(Object*)) {
    if (!object)
        return nullptr;
    if (fits(object))
        return object;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        for (const auto& c : sceneObject->Components()) {
            // The first live match in component order wins.
            if (c->IsAlive() && fits(c.get()))
                return c.get();
        }
        return nullptr;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        // Recurses once at most, since a scene object returns above; the result may be a sibling
        // component.
        return ConvertForSlot(&component->GetSceneObject(), fits);
    }
    return nullptr;
}

}  // namespace engine
