#pragma once
// A component base with one instance, found in the scene or made on demand.
// Usage:
//   class Jukebox : public VyrSingletonMB<Jukebox> { ... };
//   Jukebox::Instance()->Play();
// Instance() returns the recorded component while it is alive; otherwise the first Jukebox on an active scene
// object, or else a new scene object with a new Jukebox. The creation step records the component, replacing
// any earlier one; it neither destroys duplicates nor keeps the object across scene loads. A subclass that
// overrides the creation step calls this one. Main thread, with a current runtime.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Runtime.h"

template <class T>
class VyrSingletonMB : public engine::Component {
  public:
    static engine::Ref<T> Instance() {
        if (!_instance)
            _instance = engine::Runtime::Current().FindFirst<T>();
        if (!_instance) {
            engine::SceneObject& object = engine::Runtime::Current().CreateSceneObject("SceneObject");
            // Adding it runs its creation step, which records it as well.
            _instance = &object.AddComponent<T>();
        }
        return _instance;
    }

  protected:
    void OnCreate() override { _instance = dynamic_cast<T*>(this); }

    static inline engine::Ref<T> _instance;
};
