#pragma once
// A component base with one live instance per type. T is the derived component itself, Base the component
// class it would otherwise derive from (engine::Component or VyrMono):
//   class AdsManager : public PersistentSingleton<AdsManager> { ... };
//   class VyrDailyRewardManager
//       : public PersistentSingleton<VyrDailyRewardManager, SingletonRules{.keepAcrossLoads = false,
//                                    .destroyCopiesAtOnce = false}, VyrMono> { ... };
// - The first T whose creation step runs becomes the instance and is marked enabled; with keepAcrossLoads it
//   is kept across scene loads. A T created while a live instance exists is a copy: it destroys its whole
//   scene object, at once during its creation step (so it never reaches its first frame) or, without
//   destroyCopiesAtOnce, at the end of the frame (safe inside a template being built; until then IsCopy()
//   is true and the copy should do nothing).
// - Instance() returns the instance; when there is none (or its scene object has been destroyed) it takes the
//   first T on an active scene object, and when there is none either it creates the scene object
//   "[PersistentSingleton-<class name>]" with a T on it.
// - Claimed() is the instance slot itself, for a class that names it as a field of its own
//   (static inline engine::Ref<T>& Instance = Claimed();).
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

// How an instance lives and how a copy goes.
struct SingletonRules {
    bool keepAcrossLoads = true;
    bool destroyCopiesAtOnce = true;
};

template <class T, SingletonRules Rules = SingletonRules{}, class Base = engine::Component>
class PersistentSingleton : public Base {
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
    static constexpr engine::Ref<T>& Claimed() { return _instance; }
    bool IsCopy() const { return copy_; }

    // There is no editing context here, so the app always counts as playing.
    void OnCreate() override {
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
            if constexpr (Rules.keepAcrossLoads)
                engine::Runtime::Current().KeepAcrossLoads(this->GetSceneObject());
            _enabled = true;
        } else if (_instance.Get() != self) {
            copy_ = true;
            if constexpr (Rules.destroyCopiesAtOnce) {
                this->GetSceneObject().DestroyNow();
            } else {
                this->GetHost().Destroy(this->GetSceneObject());
            }
        }
    }

    bool _enabled = false;

  private:
    bool copy_ = false;
    static inline engine::Ref<T> _instance;
};

}  // namespace TSDK
