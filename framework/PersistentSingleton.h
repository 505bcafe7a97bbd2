#pragma once
// A component base with one live instance per type, kept across scene loads. T is the derived component
// itself (class AdsManager : public PersistentSingleton<AdsManager>).
// - The first T whose creation step runs becomes the instance: it is kept across scene loads and marked
//   enabled. A later T destroys its whole scene object at once, during its own creation step, so it never
//   reaches its first frame.
// - Instance() returns the instance; when there is none (or its scene object has been destroyed) it takes the
//   first T on an active scene object, and when there is none either it creates the scene object
//   "[PersistentSingleton-<class name>]" with a T on it.
// A derived class that overrides the creation step calls this one from its own. The instance is held weakly,
// so it counts as gone once its scene object is destroyed (for instance when its runtime ends). Main thread
// only; NullReferenceError when no runtime is current.
// Usage:
//   TSDK::PersistentSingleton<TSDK::Ads::AdsManager>::Instance().ShowBanner();

#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

namespace TSDK {

namespace detail {
// The class name without its namespaces ("AdsManager" for TSDK::Ads::AdsManager).
std::string ShortClassName(const std::type_info& type);
}  // namespace detail

template <class T>
class PersistentSingleton : public engine::Component {
  public:
    static T& Instance() {
        engine::Runtime& runtime = engine::Runtime::Current();
        if (!_instance)
            _instance = runtime.template FindFirst<T>();
        if (!_instance) {
            engine::SceneObject& object =
                runtime.CreateSceneObject("[PersistentSingleton-" + detail::ShortClassName(typeid(T)) + "]");
            // Its creation step registers it and keeps it across scene loads.
            _instance = &object.AddComponent<T>();
        }
        return *_instance;
    }

    bool IsEnabledInstance() const { return _enabled; }

  protected:
    // There is no editing context here, so the app always counts as playing.
    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
            engine::Runtime::Current().KeepAcrossLoads(GetSceneObject());
            _enabled = true;
        } else if (_instance.Get() != self) {
            // At once, not at the end of the frame: the copy must not get a first frame of its own.
            GetSceneObject().DestroyNow();
        }
    }

    bool _enabled = false;

  private:
    static inline engine::Ref<T> _instance;
};

}  // namespace TSDK
