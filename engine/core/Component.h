#pragma once
// Base of everything attached to a scene object. The scene object owns its components; code holds Ref<T>.
// Lifecycle, driven by the runtime (hooks are protected; the runtime calls them and logs what they throw):
//   OnCreate      creation step: once, when added to an active scene object or on its first activation
//   OnEnable      each time it becomes active and enabled;  OnDisable when it stops being so
//   OnFirstFrame  once, in step 2 of the first frame after it became active and enabled
//   OnFrame       every frame (step 3) after its first-frame step, while active and enabled. The runtime
//                 steps only the components that have one: the base's empty step, once reached, takes the
//                 component off the frame list for good, so an override must not call Component::OnFrame
//   OnDestroyStep once, when destroyed, if its creation step ran
//   OnPause, OnFocus  the app's pause and focus notifications
// Deactivating the scene object stops every step routine started on the component.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class SceneHost;

class Component : public Object {
  public:
    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& GetName() const;
    SceneHost& GetHost() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The inspector fields (see FieldVisitor).
    virtual void Reflect(FieldVisitor&) {}

    // Starts `routine` on this component and runs its first step at once. Refused with an error line (and an
    // empty handle) when the scene object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

  protected:
    virtual void OnCreate() {}
    // The base's empty enable and disable steps also note that the class has none, so that switching a
    // subtree skips the call from then on (an override must not call these either).
    virtual void OnEnable() { noEnableStep_ = true; }
    virtual void OnDisable() { noDisableStep_ = true; }
    virtual void OnFirstFrame() {}
    virtual void OnFrame() { noFrameStep_ = true; }
    virtual void OnDestroyStep() {}
    virtual void OnPause(bool) {}
    virtual void OnFocus(bool) {}

  private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class RoutineScheduler;
    void MarkDestroyedFromOwner() { MarkDestroyed(); }

    SceneObject* owner_ = nullptr;
    // Its routines that the scheduler has not stopped yet (kept by the scheduler): deactivating a component
    // without any, which is the common case, skips the scheduler.
    int routineCount_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool firstFrameDone_ = false;
    bool destroyed_ = false;
    // Frame list bookkeeping (see OnFrame): listed while in the runtime's list or waiting to join it.
    bool frameListed_ = false;
    bool noFrameStep_ = false;
    bool noEnableStep_ = false;
    bool noDisableStep_ = false;
};

}  // namespace engine
