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

bool SceneObject::IsActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
        if (!o->activeSelf_) return false;
    }
    return !destroyed_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    const bool was = IsActiveInHierarchy();
    activeSelf_ = active;
    const bool now = IsActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

void SceneObject::PropagateActivation(bool active) {
    // Hooks may reshape the hierarchy while we walk it: take the walk first, then re-check each object.
    std::vector<Ref<SceneObject>> order;
    VisitSubtree(true, [&](const SceneObject& o) {
        if (&o == this || o.activeSelf_) order.emplace_back(const_cast<SceneObject*>(&o));
        return true;
    });
    for (const auto& ref : order) {
        SceneObject* o = ref.Get();
        if (!o || o->IsActiveInHierarchy() != active) continue;
        std::vector<Ref<Component>> components;
        for (const auto& c : o->components_) components.emplace_back(c.get());
        for (const auto& c : components) {
            if (!c || c->GetSceneObject().IsActiveInHierarchy() != active) continue;
            if (active) {
                Lifecycle::Activate(*c);
            } else {
                Lifecycle::Deactivate(*c);
            }
        }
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
    for (SceneObject* o : subtree) {
        // Copy: a destroy step may add components.
        std::vector<Ref<Component>> components;
        for (const auto& c : o->components_) components.emplace_back(c.get());
        for (const auto& c : components) {
            if (c) Lifecycle::Destroy(*c);
        }
    }
    transform_->DetachForDestroy();
    for (SceneObject* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components_) {
            Lifecycle::Destroy(*c);  // components added by destroy steps
            c->MarkDestroyedFromOwner();
        }
        o->MarkDestroyed();
        host_.SceneObjectGone(*o);
    }
}

void SceneObject::DestroyComponentNow(Component& component) {
    if (&component == transform_) {
        host_.ReportError("a transform cannot be destroyed apart from its scene object");
        return;
    }
    Lifecycle::Destroy(component);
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
