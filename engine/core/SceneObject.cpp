#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneHost.h"
#include "engine/core/Transform.h"

namespace engine {

SceneObject::SceneObject(SceneHost& host, std::string name) : host_(host), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
    host_.ComponentAdded(*transform_);
    host_.RootChanged(*this, true);
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::ParentObject() const {
    Transform* parent = transform_->GetParent();
    return parent ? &parent->GetSceneObject() : nullptr;
}

namespace {
// The activation walks' lists, shared by nested walks (a hook that switches another subtree): each walk appends
// its part at the end, reads it by index and cuts it off when it is done, so that switching a subtree allocates
// nothing once the lists have grown. Main thread only, as the scene is.
struct WalkLists {
    std::vector<SceneObject*> objects;
    std::vector<Component*> components;
    int running = 0;
};

WalkLists& Lists() {
    // Never destroyed: a runtime torn down during static destruction may still switch objects.
    static WalkLists* lists = new WalkLists();
    return *lists;
}

// Cuts a list back to its length at construction, however the walk ends.
template <class T>
class Truncation {
public:
    explicit Truncation(std::vector<T>& list) : list_(list), size_(list.size()) {}
    ~Truncation() { list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(size_), list_.end()); }
    Truncation(const Truncation&) = delete;
    Truncation& operator=(const Truncation&) = delete;
    std::size_t Size() const { return size_; }

private:
    std::vector<T>& list_;
    std::size_t size_;
};
}  // namespace

bool SceneObject::IsActivationWalkRunning() { return Lists().running > 0; }

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    UpdateActivation();
}

void SceneObject::UpdateActivation() {
    const SceneObject* parent = ParentObject();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now != activeInHierarchy_) PropagateActivation(now);
}

void SceneObject::RefreshChildren(std::vector<SceneObject*>& order) {
    for (Transform* t : transform_->children_) {
        SceneObject& child = t->GetSceneObject();
        child.activeInHierarchy_ = child.activeSelf_ && activeInHierarchy_;
        if (child.activeSelf_) order.push_back(&child);
        child.RefreshChildren(order);
    }
}

void SceneObject::PropagateActivation(bool active) {
    WalkLists& lists = Lists();
    ++lists.running;
    struct Running {
        WalkLists& lists;
        ~Running() { --lists.running; }
    } running{lists};
    // The whole subtree takes its new state before any hook runs, and the walk is taken first: hooks may
    // reshape the hierarchy while it runs, so each object is re-checked when its turn comes. Destroyed
    // objects keep their memory until the end of the frame (and past it while a walk runs), so the plain
    // pointers stay valid and the alive test is enough.
    const Truncation objects(lists.objects);
    activeInHierarchy_ = active;
    lists.objects.push_back(this);
    RefreshChildren(lists.objects);
    const std::size_t end = lists.objects.size();
    for (std::size_t i = objects.Size(); i < end; ++i) {
        SceneObject* o = lists.objects[i];
        if (!o->IsAlive() || o->IsActiveInHierarchy() != active) continue;
        // Its components as they are now: hooks may add or destroy some.
        const Truncation components(lists.components);
        for (const auto& c : o->components_) lists.components.push_back(c.get());
        Lifecycle::Switch(lists.components, components.Size(), *o, active);
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    if (destroyed_) throw NullReferenceError("a component was added to a destroyed scene object");
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    host_.ComponentAdded(ref);
    if (IsActiveInHierarchy()) Lifecycle::Activate(ref);
    return ref;
}

void SceneObject::DestroyNow() {
    if (destroyed_) return;
    std::vector<SceneObject*> subtree;
    VisitSubtree(true, [&](const SceneObject& o) {
        subtree.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    // Destroy steps first, while the tree still stands. They may reshape it, add components or destroy
    // objects (this one too): the walk was taken first, each object's steps run from a copy, and objects a
    // nested call finished are skipped (their memory lasts until the end of the frame).
    RunDestroySteps(subtree);

    // Then the tree is sealed: nothing more can be attached under it, nor components added to it.
    for (SceneObject* o : subtree)
        o->destroyed_ = true;
    std::vector<SceneObject*> sorted = subtree;
    std::sort(sorted.begin(), sorted.end());
    std::vector<SceneObject*> newcomers;
    for (SceneObject* o : subtree) {
        if (!o->IsAlive())
            continue;
        const Transform& t = o->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            SceneObject* child = &t.GetChild(i)->GetSceneObject();
            if (!std::binary_search(sorted.begin(), sorted.end(), child))
                newcomers.push_back(child);
        }
    }
    // Objects the destroy steps attached under the tree go with it.
    for (SceneObject* o : newcomers)
        o->DestroyNow();
    // Components the destroy steps added get theirs.
    RunDestroySteps(subtree);

    // No hook runs past this point. Every object leaves its parent (or the roots) on its own, so one that a
    // destroy step moved out of the tree leaves no pointer to itself behind.
    for (SceneObject* o : subtree) {
        if (!o->IsAlive())
            continue;
        o->transform_->DetachForDestroy();
        for (auto& c : o->components_)
            c->MarkDestroyedFromOwner();
        o->MarkDestroyed();
        host_.SceneObjectGone(*o);
    }
}

void SceneObject::RunDestroySteps(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        if (!o->IsAlive())
            continue;
        std::vector<Ref<Component>> components;
        for (const auto& c : o->components_)
            components.emplace_back(c.get());
        for (const auto& c : components) {
            if (c)
                Lifecycle::Destroy(*c);
        }
    }
}

void SceneObject::DestroyComponentNow(Component& component) {
    if (&component == transform_) {
        host_.ReportError("a transform cannot be destroyed apart from its scene object");
        return;
    }
    Lifecycle::Destroy(component);
    // The whole object is on its way out: its list stays whole for the walk that finishes it.
    if (destroyed_)
        return;
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it == components_.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    owned->MarkDestroyedFromOwner();
    host_.Bury(owned.release());
}

std::string SceneObject::GetPath() const {
    const SceneObject* parent = ParentObject();
    return parent ? parent->GetPath() + "/" + name_ : name_;
}

}  // namespace engine
