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
// The order of objects of the activation walks that are running. Nested walks (a hook that switches another
// subtree) share it: each appends its part at the end, reads it by index (appending may move it) and cuts it
// off when it is done, so that switching a subtree allocates nothing once the list has grown. Main thread
// only, as the scene is.
struct Walks {
    std::vector<SceneObject*> order;
    int running = 0;
};

Walks& RunningWalks() {
    // Never destroyed: a runtime torn down during static destruction may still switch objects.
    static Walks* walks = new Walks();
    return *walks;
}

// One walk's part of the shared order, from construction to destruction.
class WalkScope {
  public:
    WalkScope() : walks_(RunningWalks()), from_(walks_.order.size()) { ++walks_.running; }
    ~WalkScope() {
        walks_.order.resize(from_);
        --walks_.running;
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

    std::vector<SceneObject*>& Order() { return walks_.order; }
    std::size_t From() const { return from_; }

  private:
    Walks& walks_;
    std::size_t from_;
};
}  // namespace

bool SceneObject::IsActivationWalkRunning() {
    return RunningWalks().running > 0;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_)
        return;
    activeSelf_ = active;
    UpdateActivation();
}

void SceneObject::UpdateActivation() {
    const SceneObject* parent = ParentObject();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now != activeInHierarchy_)
        PropagateActivation(now);
}

void SceneObject::RefreshChildren(std::vector<SceneObject*>& order) {
    for (Transform* t : transform_->children_) {
        SceneObject& child = t->GetSceneObject();
        child.activeInHierarchy_ = child.activeSelf_ && activeInHierarchy_;
        if (child.activeSelf_ && !child.inert_)
            order.push_back(&child);
        if (!t->children_.empty())
            child.RefreshChildren(order);
    }
}

void SceneObject::PropagateActivation(bool active) {
    // The whole subtree takes its new state before any hook runs, and the walk is taken first: hooks may
    // reshape the hierarchy while it runs, so each object is re-checked when its turn comes. Destroyed
    // objects keep their memory until the end of the frame (and past it while a walk runs), so the plain
    // pointers stay valid and the alive test is enough.
    WalkScope walk;
    std::vector<SceneObject*>& order = walk.Order();
    activeInHierarchy_ = active;
    order.push_back(this);
    RefreshChildren(order);
    Lifecycle::Switch(order, walk.From(), order.size(), active);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    if (destroyed_)
        throw NullReferenceError("a component was added to a destroyed scene object");
    component->owner_ = this;
    inert_ = false;
    ++componentsVersion_;
    Component& ref = *component;
    components_.push_back(std::move(component));
    host_.ComponentAdded(ref);
    if (IsActiveInHierarchy())
        Lifecycle::Activate(ref);
    return ref;
}

void SceneObject::DestroyNow() {
    if (destroyed_)
        return;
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
    if (it == components_.end())
        return;
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    ++componentsVersion_;
    owned->MarkDestroyedFromOwner();
    host_.Bury(owned.release());
}

std::string SceneObject::GetPath() const {
    const SceneObject* parent = ParentObject();
    return parent ? parent->GetPath() + "/" + name_ : name_;
}

}  // namespace engine
