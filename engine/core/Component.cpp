/*
 * Forwards a component's calls to the scene object that owns it, or through that object to its
 * host, so owner_ must be set before any of them except SetEnabled is used here.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
const std::string& Component::GetName() const {
    return owner_->GetName();
}
SceneHost& Component::GetHost() const {
    return owner_->GetHost();
}

void Component::SetEnabled(bool enabled) {
    Lifecycle::SetEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    // The component's own flags come first; the owner is asked only when both allow it, so a
    // destroyed component answers false without touching owner_.
    return enabled_ && !destroyed_ && owner_->IsActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetHost().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    GetHost().StopRoutine(handle);
}
void Component::StopAllRoutines() {
    GetHost().StopAllRoutines(*this);
}

}  // namespace engine
