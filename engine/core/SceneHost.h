#pragma once
// What scene objects and components need from the runtime that owns them. The runtime implements it; core
// code never includes the runtime itself.

#include <exception>
#include <string_view>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class SceneObject;
class Object;

class SceneHost {
  public:
    virtual ~SceneHost() = default;

    virtual void ComponentAdded(Component& component) = 0;
    // The component just became active and enabled and has had no first-frame step: it is due one.
    virtual void ComponentEnabled(Component& component) = 0;
    // The component is active, enabled and past its first-frame step: its every-frame step is due from the
    // next walk on. Called again on each enable; the host keeps it listed once.
    virtual void FrameStepDue(Component& component) = 0;
    virtual void RootChanged(SceneObject& object, bool isRoot) = 0;
    virtual void SceneObjectGone(SceneObject& object) = 0;

    virtual RoutineHandle StartRoutine(Component& owner, Routine routine) = 0;
    virtual void StopRoutine(RoutineHandle handle) = 0;
    // The lifecycle calls it only for a component whose routine count (kept by the scheduler) is not zero.
    virtual void StopAllRoutines(Component& owner) = 0;

    // Deferred destruction: takes effect at the end of the current frame.
    virtual void Destroy(Object& object) = 0;
    // Memory of destroyed objects is released at the end of the frame, never under a running callback.
    virtual void Bury(SceneObject* object) = 0;
    virtual void Bury(Component* component) = 0;

    // Logs an error caught at a callback boundary.
    virtual void ReportError(const std::exception& error) = 0;
    virtual void ReportError(std::string_view message) = 0;
};

}  // namespace engine
