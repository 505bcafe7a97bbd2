#pragma once
// The runtime: owns every scene object, runs frames, and holds the platform services (log, time, clock,
// random, resources, preferences store, device, main-thread queue, step routines, type registry). One runtime
// is current at a time (Runtime::Current()): the app's static services reach the platform through it.
//
// One frame, in this order:
//   1 platform events (event sources: input, pause/focus, SDK events)   2 first-frame steps
//   3 every-frame steps   4 step routines (one-frame waits, then timed)   5 main-thread queue
//   6 deferred destruction   7 drawing (presenters)
// Usage:
//   Runtime rt({.resourcesDir = "Resources", .dataDir = dir});
//   rt.RunStartupHooks(); rt.LoadScene("Main"); for (;;) rt.Frame();

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Device.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/Time.h"

namespace engine {

class PreferencesStore;

struct RuntimeOptions {
    std::filesystem::path resourcesDir = "Resources";
    // Where the preferences store lives; empty keeps it in memory.
    std::filesystem::path dataDir;
    double frameTime = 1.0 / 60.0;
};

class Runtime final : public SceneHost {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    Log& GetLog() { return log_; }
    TypeRegistry& Types() { return types_; }
    Time& GetTime() { return time_; }
    Clock& GetClock() { return clock_; }
    Random& GetRandom() { return random_; }
    Device& GetDevice() { return device_; }
    Resources& GetResources() { return resources_; }
    PreferencesStore& Preferences() { return *preferences_; }
    MainThreadQueue& GetMainThreadQueue() { return mainThreadQueue_; }
    RoutineScheduler& Routines() { return routines_; }
    const RuntimeOptions& Options() const { return options_; }

    // A service another layer attaches to this runtime (the media system): made as T(runtime) on first use
    // and dropped with the runtime, after every scene object is gone.
    // Each service type has its slot number for the whole process, so a lookup is one index.
    template <class T>
    T& GetService() {
        static const std::size_t slotOf = NextServiceSlot();
        if (services_.size() <= slotOf)
            services_.resize(slotOf + 1);
        auto& slot = services_[slotOf];
        if (!slot)
            slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

    // Scene objects. A new one is active, a root unless a parent is given (local values kept).
    SceneObject& CreateSceneObject(std::string name, Transform* parent = nullptr);
    void DestroyNow(Object& object);
    void Destroy(Object& object) override;
    void KeepAcrossLoads(SceneObject& object);
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    std::size_t SceneObjectCount() const { return objects_.size(); }

    // The first component of type T on an active scene object, roots in order, each subtree in pre-order.
    template <class T>
    T* FindFirst() const {
        const auto roots = roots_;
        for (SceneObject* root : roots) {
            if (T* found = root->GetComponentInChildren<T>())
                return found;
        }
        return nullptr;
    }
    // A scene object by its '/'-separated path from a root; nullptr when none, or when the path leads to or
    // through an object hidden from the hierarchy (HideFlags).
    SceneObject* FindByPath(std::string_view path) const;

    // Templates. Instantiate builds a new tree from a template under `parent` (its local values kept) and
    // runs the lifecycle of its active part; Clone copies a live tree the same way (references inside the
    // copy point into the copy; references outside are kept).
    SceneObject& Instantiate(const Template& tpl, Transform* parent = nullptr);
    SceneObject& Clone(const SceneObject& original, Transform* parent = nullptr);
    std::size_t InstantiationCount() const { return instantiations_; }

    // Destroys every root not kept across scene loads, then builds "Scenes/<name>".
    // MissingResourceError when there is no such scene.
    void LoadScene(std::string_view name);
    const std::string& SceneName() const { return sceneName_; }

    void AddStartupHook(std::function<void(Runtime&)> hook) { startupHooks_.push_back(std::move(hook)); }
    void RunStartupHooks();

    // Platform plumbing: event sources run in step 1, presenters in step 7.
    void AddEventSource(std::function<void()> source) { eventSources_.push_back(std::move(source)); }
    void AddPresenter(std::function<void()> presenter) { presenters_.push_back(std::move(presenter)); }

    void Frame(double seconds);
    void Frame() { Frame(options_.frameTime); }
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);

    // Runs `action` at a callback boundary: what it throws is logged as an error line. False if it threw.
    bool Guard(const std::function<void()>& action);

    // SceneHost
    void ComponentAdded(Component& component) override;
    void ComponentEnabled(Component& component) override;
    void FrameStepDue(Component& component) override;
    void RootChanged(SceneObject& object, bool isRoot) override;
    void SceneObjectGone(SceneObject& object) override;
    RoutineHandle StartRoutine(Component& owner, Routine routine) override;
    void StopRoutine(RoutineHandle handle) override;
    void StopAllRoutines(Component& owner) override;
    void Bury(SceneObject* object) override;
    void Bury(Component* component) override;
    void ReportError(const std::exception& error) override;
    void ReportError(std::string_view message) override;

  private:
    void RegisterEngineLoaders();
    void RunPlumbing(const std::vector<std::function<void()>>& list);
    void RunFirstFrameSteps();
    void RunEveryFrameSteps();
    // Newly due components join the frame list in creation order (their identity numbers grow with it).
    void JoinFrameSteps();
    void DrainMainThreadQueue();
    void FlushDestruction();
    template <class F>
    void ForEachLiveComponent(F&& f);

    RuntimeOptions options_;
    Log log_;
    TypeRegistry types_;
    Time time_;
    Clock clock_;
    Random random_;
    Device device_;
    Resources resources_;
    std::unique_ptr<PreferencesStore> preferences_;
    MainThreadQueue mainThreadQueue_;
    RoutineScheduler routines_;
    static std::size_t NextServiceSlot();
    std::vector<std::shared_ptr<void>> services_;

    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Ref<Component>> components_;
    std::vector<Ref<Component>> pendingFirstFrame_;
    // The components whose every-frame step is due, in creation order: hidden (pooled) screens and components
    // without a frame step are not on it, so a frame visits only what it steps. Joiners wait in the second
    // list until the next walk starts, so a walk never sees its list change.
    std::vector<Ref<Component>> frameSteps_;
    std::vector<Ref<Component>> frameStepsJoining_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<std::unique_ptr<SceneObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
    std::size_t deadComponents_ = 0;
    std::size_t instantiations_ = 0;
    std::string sceneName_;
    std::vector<std::function<void(Runtime&)>> startupHooks_;
    std::vector<std::function<void()>> eventSources_;
    std::vector<std::function<void()>> presenters_;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
