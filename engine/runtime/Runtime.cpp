/*
 * Owns the app's scene objects and drives them frame by frame, along with routines, posted tasks,
 * resources and preferences. An owning map keeps the objects, while the frame stages walk lists of
 * references that turn null once their target is destroyed. Destruction has two halves: the
 * destroy steps run first and the object moves to a buried list, then FlushDestruction frees the
 * memory. Startup hooks, event sources, posted tasks and presenters run under Guard, so an
 * exception from one is logged and the next still runs.
 */
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "engine/assets/DataAsset.h"
#include "engine/assets/JsonRecordReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TreeBuilder.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/media/RegisterMediaTypes.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

namespace {
Runtime* current = nullptr;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw IoError("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `found` or an object above it is hidden from lookups by path.
bool IsHiddenOnTheWay(const Transform& found) {
    for (const Transform* t = &found; t; t = t->GetParent()) {
        if (HasFlag(t->GetSceneObject().GetHideFlags(), HideFlags::HideInHierarchy))
            return true;
    }
    return false;
}

}  // namespace

// previous_ reads the old current runtime before the body replaces it, so runtimes can nest and
// the destructor can put the outer one back.
Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      device_(Device::FromHost()),
      resources_(options_.resourcesDir, log_),
      routines_(*this, time_),
      previous_(current) {
    current = this;
    preferences_ = options_.dataDir.empty()
                       ? std::make_unique<PreferencesStore>(log_)
                       : std::make_unique<PreferencesStore>(options_.dataDir / "preferences.sqlite3", log_);
    RegisterEngineLoaders();
}

Runtime::~Runtime() {
    routines_.StopEverything();
    // Every scene object gets its destroy steps, as at the end of a scene.
    const auto roots = roots_;
    // Walks a copy, because RootChanged edits roots_ when a root goes. A destroy step may take
    // another root with it, hence the IsAlive test.
    for (SceneObject* root : roots) {
        if (root->IsAlive())
            root->DestroyNow();
    }
    // Stops routines a second time for those that destroy steps started on components still alive
    // at that moment.
    routines_.StopEverything();
    buriedComponents_.clear();
    buriedObjects_.clear();
    objects_.clear();
    // Assets are released while this runtime is still current and its store open, so their release steps
    // (a data asset that saves on release) reach the store as they do for any release during the run.
    resources_.ReleaseAll();
    // A runtime released while a newer one is current leaves that one in place.
    if (current == this)
        current = previous_;
}

Runtime& Runtime::Current() {
    if (!current)
        throw NullReferenceError("no runtime is running");
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

void Runtime::RegisterEngineLoaders() {
    resources_.AddLoader(".template.json", [](const std::filesystem::path& file) {
        return std::make_unique<Template>(JsonRecordReader::Parse(ReadFile(file)), false);
    });
    // The flag marks the template as a scene; LoadScene refuses one without it.
    resources_.AddLoader(".scene.json", [](const std::filesystem::path& file) {
        return std::make_unique<Template>(JsonRecordReader::Parse(ReadFile(file)), true);
    });
    resources_.AddLoader(".data.json", [this](const std::filesystem::path& file) -> std::unique_ptr<Asset> {
        const nlohmann::json doc = JsonRecordReader::Parse(ReadFile(file));
        // The is_string test matters because get<std::string> throws the JSON library's own type
        // error on a number, say, and the caller would miss the message below that names the file.
        const std::string type = doc.is_object() && doc.contains("type") && doc["type"].is_string()
                                     ? doc["type"].get<std::string>()
                                     : "";
        const TypeInfo* info = types_.Find(type);
        std::unique_ptr<Object> made = info && info->create ? info->create() : nullptr;
        // The cast gives null both when nothing was created and when the type is not a DataAsset.
        // Until the release below, `made` still owns the object, so the throw frees it.
        auto* data = dynamic_cast<DataAsset*>(made.get());
        if (!data)
            throw MissingResourceError(file.filename().string() + ": no data asset type '" + type + "'");
        made.release();
        std::unique_ptr<DataAsset> asset(data);
        if (doc.contains("fields")) {
            JsonRecordReader reader(doc["fields"],
                                    [this](const nlohmann::json& value, RefSlot& slot, std::string_view) {
                                        // References are resolved by loading the named resource,
                                        // so one data asset can pull in others. A value that is
                                        // not a string, or a slot of another kind, is left as it
                                        // was.
                                        if (value.is_string() && slot.Kind() == RefKind::Asset)
                                            slot.Set(resources_.Load(value.get<std::string>()));
                                    });
            asset->Reflect(reader);
        }
        return asset;
    });
    for (const char* suffix : {".json", ".txt"}) {
        resources_.AddLoader(suffix, [](const std::filesystem::path& file) {
            return std::make_unique<TextAsset>(ReadFile(file));
        });
    }
    RegisterMediaLoaders(resources_);
    UiLoaders::Register(resources_);
}

// The reference is taken before the pointer moves into objects_, which owns the object from then
// on; callers only borrow it.
SceneObject& Runtime::CreateSceneObject(std::string name, Transform* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    objects_.emplace(&ref, std::move(object));
    if (parent)
        ref.GetTransform().SetParent(parent, false);
    return ref;
}

// Destroying a Transform means destroying its whole scene object, since the object cannot do
// without one; other components are removed by the object that holds them. Something already
// destroyed is ignored.
void Runtime::DestroyNow(Object& object) {
    if (!object.IsAlive())
        return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) {
        sceneObject->DestroyNow();
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        if (component == &component->GetTransform()) {
            component->GetSceneObject().DestroyNow();
        } else {
            component->GetSceneObject().DestroyComponentNow(*component);
        }
    } else {
        ReportError("assets are not destroyed: they live for the whole run");
    }
}

// Only queues a reference. If the object is queued twice or destroyed sooner, FlushDestruction
// finds it gone and skips it.
void Runtime::Destroy(Object& object) {
    pendingDestroy_.emplace_back(&object);
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // Only a root can be kept; a child goes with its root.
    if (object.GetTransform().GetParent())
        object.GetTransform().SetParent(nullptr, true);
    // LoadScene reads this flag on roots only, which is why a child is detached first.
    object.SetKeptAcrossLoads(true);
}

// "UI/Panel/Title" splits into the root name "UI" and the rest "Panel/Title". Several roots may
// share a name: when one lacks the rest, or the match is hidden, the next is tried.
SceneObject* Runtime::FindByPath(std::string_view path) const {
    const std::string_view first = path.substr(0, path.find('/'));
    const std::string_view rest =
        first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (SceneObject* root : roots_) {
        if (root->GetName() != first)
            continue;
        if (Transform* t = root->GetTransform().Find(rest); t && !IsHiddenOnTheWay(*t))
            return &t->GetSceneObject();
    }
    return nullptr;
}

SceneObject& Runtime::Instantiate(const Template& tpl, Transform* parent) {
    ++instantiations_;
    TreeBuilder builder(*this);
    return builder.Build(tpl.GetTree(), parent, {}, tpl.GetPath());
}

// Copies by way of JSON: Capture writes the tree and fills `externals`, and Build must get that
// same list with it.
SceneObject& Runtime::Clone(const SceneObject& original, Transform* parent) {
    ++instantiations_;
    std::vector<Object*> externals;
    const nlohmann::json tree = TreeBuilder::Capture(original, types_, externals);
    TreeBuilder builder(*this);
    return builder.Build(tree, parent, externals, original.GetName());
}

void Runtime::LoadScene(std::string_view name) {
    const std::string path = "Scenes/" + std::string(name);
    // The new scene is loaded and checked before anything is destroyed, so a wrong name throws
    // with the current scene intact.
    const auto* scene = dynamic_cast<const Template*>(resources_.Load(path));
    if (!scene || !scene->IsScene())
        throw MissingResourceError("no scene '" + std::string(name) + "'");
    const auto roots = roots_;
    for (SceneObject* root : roots) {
        if (root->IsAlive() && !root->IsKeptAcrossLoads())
            root->DestroyNow();
    }
    // Set before the build, so code that runs while the scene is being built already reads the new
    // name.
    sceneName_ = std::string(name);
    TreeBuilder builder(*this);
    builder.BuildScene(scene->GetTree(), path);
}

void Runtime::RunStartupHooks() {
    for (auto& hook : startupHooks_)
        Guard([&] { hook(*this); });
}

bool Runtime::Guard(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ReportError(e);
        return false;
    } catch (...) {
        ReportError("Error: an unknown error was thrown");
        return false;
    }
}

// The order is a contract. Time moves first so that all stages see the same frame; input comes
// before the steps that react to it; destruction comes after routines and posted tasks, so what
// they queue is gone before the presenters draw.
void Runtime::Frame(double seconds) {
    time_.Advance(seconds);
    RunPlumbing(eventSources_);
    RunFirstFrameSteps();
    RunEveryFrameSteps();
    routines_.Step();
    DrainMainThreadQueue();
    FlushDestruction();
    RunPlumbing(presenters_);
}

void Runtime::RunPlumbing(const std::vector<std::function<void()>>& list) {
    // One that adds another grows the list under us: each runs from a copy, and newcomers start next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::function<void()> step = list[i];
        Guard(step);
    }
}

void Runtime::RunFirstFrameSteps() {
    // A first-frame step may enable further components: they have theirs in this same step.
    while (!pendingFirstFrame_.empty()) {
        // Taken out first, because ComponentEnabled appends to the pending list while the batch
        // runs.
        auto batch = std::exchange(pendingFirstFrame_, {});
        for (const auto& c : batch) {
            // An earlier step of the batch may have destroyed this one.
            if (c)
                Lifecycle::RunFirstFrame(*c);
        }
    }
}

void Runtime::JoinFrameSteps() {
    if (frameStepsJoining_.empty())
        return;
    // Dead references must go before sorting, since the comparison dereferences both sides.
    std::erase_if(frameSteps_, [](const Ref<Component>& c) { return !c; });
    const auto old = static_cast<std::ptrdiff_t>(frameSteps_.size());
    for (auto& c : frameStepsJoining_) {
        if (c)
            frameSteps_.push_back(std::move(c));
    }
    frameStepsJoining_.clear();
    const auto byCreation = [](const Ref<Component>& a, const Ref<Component>& b) {
        return a.Get()->GetInstanceId() < b.Get()->GetInstanceId();
    };
    // Only the newcomers are sorted, then merged into a list that is already in order: 3, 8 joined
    // by 9, 5 becomes 3, 8, 5, 9 and then 3, 5, 8, 9.
    std::sort(frameSteps_.begin() + old, frameSteps_.end(), byCreation);
    std::inplace_merge(frameSteps_.begin(), frameSteps_.begin() + old, frameSteps_.end(), byCreation);
}

// A component that becomes due during the walk waits in frameStepsJoining_ until the next join, so
// FrameStepDue cannot reallocate the list under the loop.
void Runtime::RunEveryFrameSteps() {
    JoinFrameSteps();
    // Those that no longer belong on the list are dropped as the walk passes them.
    std::size_t kept = 0;
    const std::size_t count = frameSteps_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameSteps_[i].Get();
        if (!c || !Lifecycle::RunListedFrame(*c))
            continue;
        // Survivors slide down over the gaps: with A, B, C and B dropped, C moves to slot 1 and
        // the erase cuts the tail from slot 2. The test avoids moving an entry onto itself.
        if (kept != i)
            frameSteps_[kept] = std::move(frameSteps_[i]);
        ++kept;
    }
    frameSteps_.erase(frameSteps_.begin() + static_cast<std::ptrdiff_t>(kept), frameSteps_.end());
}

void Runtime::DrainMainThreadQueue() {
    // Take releases the queue's lock before the first task runs, so a task can Post without
    // deadlocking.
    for (auto& task : mainThreadQueue_.Take())
        Guard(task);
}

void Runtime::FlushDestruction() {
    // Repeats because destroy steps may queue further objects, which then go in this same frame.
    while (!pendingDestroy_.empty()) {
        auto batch = std::exchange(pendingDestroy_, {});
        for (const auto& ref : batch) {
            if (Object* object = ref.Get())
                DestroyNow(*object);
        }
    }
    // A frame run from a hook of an activation walk leaves the memory for a later frame: the walk still holds
    // plain pointers to objects that may have been destroyed.
    if (!SceneObject::IsActivationWalkRunning()) {
        buriedComponents_.clear();
        buriedObjects_.clear();
    }
    // Compact the component list once dead entries are a good share of it.
    if (deadComponents_ > 64 && deadComponents_ * 4 > components_.size()) {
        // With 65 dead, a list of 259 entries is compacted (260 > 259) and one of 260 is not. The
        // floor of 64 spares small lists frequent sweeps.
        std::erase_if(components_, [](const Ref<Component>& c) { return !c; });
        deadComponents_ = 0;
    }
}

// Goes by index up to the count at the start: a callback may add components, which can reallocate
// the list, and those newcomers are not visited.
template <class F>
void Runtime::ForEachLiveComponent(F&& f) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = components_[i].Get())
            f(*c);
    }
}

void Runtime::NotifyPause(bool paused) {
    ForEachLiveComponent([&](Component& c) { Lifecycle::Pause(c, paused); });
}

void Runtime::NotifyFocus(bool focused) {
    ForEachLiveComponent([&](Component& c) { Lifecycle::Focus(c, focused); });
}

void Runtime::ComponentAdded(Component& component) {
    components_.emplace_back(&component);
}

// Enabling a component again after its first-frame step does not queue that step again.
void Runtime::ComponentEnabled(Component& component) {
    if (!Lifecycle::FirstFrameDone(component))
        pendingFirstFrame_.emplace_back(&component);
}

// Hands out 0, 1, 2 and so on for the whole process, shared by all runtimes; the atomic keeps two
// threads from getting the same number.
std::size_t Runtime::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Runtime::FrameStepDue(Component& component) {
    frameStepsJoining_.emplace_back(&component);
}

// New roots go to the end, so FindByPath prefers the one that has been a root longest.
void Runtime::RootChanged(SceneObject& object, bool isRoot) {
    if (isRoot) {
        roots_.push_back(&object);
    } else {
        std::erase(roots_, &object);
    }
}

// Takes the object out of the owning map but keeps its memory, as callers further up may still
// hold plain pointers to it.
void Runtime::SceneObjectGone(SceneObject& object) {
    deadComponents_ += object.Components().size();
    auto it = objects_.find(&object);
    if (it == objects_.end())
        return;
    buriedObjects_.push_back(std::move(it->second));
    objects_.erase(it);
}

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    return routines_.Start(owner, std::move(routine));
}
void Runtime::StopRoutine(RoutineHandle handle) {
    routines_.Stop(handle);
}
void Runtime::StopAllRoutines(Component& owner) {
    routines_.StopAll(owner);
}

void Runtime::Bury(SceneObject* object) {
    buriedObjects_.emplace_back(object);
}
// Takes ownership; the component's entry in components_ stays behind as a dead one, counted here
// towards the next compaction.
void Runtime::Bury(Component* component) {
    ++deadComponents_;
    buriedComponents_.emplace_back(component);
}

void Runtime::ReportError(const std::exception& error) {
    log_.Error(DescribeError(error));
}
void Runtime::ReportError(std::string_view message) {
    log_.Error(message);
}

}  // namespace engine
