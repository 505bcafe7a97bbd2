#pragma once
// A scene object: a name, an active flag, a transform (its first component, always there) and components it
// owns. The runtime owns every scene object (create them with Runtime::CreateSceneObject); the hierarchy
// lives in the transforms. Active in the hierarchy means active itself with every ancestor active.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HideFlags.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
class SceneHost;

class SceneObject final : public Object {
  public:
    SceneObject(SceneHost& host, std::string name);
    ~SceneObject() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& GetTransform() const { return *transform_; }
    SceneHost& GetHost() const { return host_; }

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    // Runs creation/enable or disable steps in the subtree whose activity in the hierarchy changes.
    void SetActive(bool active);
    // True while an activation walk runs its hooks: the walk holds plain pointers to the objects it visits,
    // so the memory of destroyed objects must stay until it is over.
    static bool IsActivationWalkRunning();

    bool IsKeptAcrossLoads() const { return kept_; }
    void SetKeptAcrossLoads(bool kept) { kept_ = kept; }
    HideFlags GetHideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    template <class T, class... Args>
    requires std::is_base_of_v<Component, T> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Adds an already made component (the template builder's path); returns it.
    Component& Attach(std::unique_ptr<Component> component);

    // The first component that is a T (or derives from it).
    template <class T>
    T* GetComponent() const {
        for (std::size_t i = FirstThatCanBe<T>(); i < components_.size(); ++i) {
            const auto& c = components_[i];
            if (c->IsAlive()) {
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (std::size_t i = FirstThatCanBe<T>(); i < components_.size(); ++i) {
            const auto& c = components_[i];
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive())
                found.push_back(t);
        }
        return found;
    }
    // Itself and its subtree in depth-first pre-order, skipping inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitSubtree(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>())
                found.push_back(t);
            return true;
        });
        return found;
    }
    // Itself, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->ParentObject()) {
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Grows whenever a component joins or leaves the list, so a component may keep what it found on its
    // object (a sibling) until this changes.
    std::uint64_t ComponentsVersion() const { return componentsVersion_; }

    // Runs the destroy steps of the subtree at once and detaches it; memory goes at the end of the frame.
    void DestroyNow();
    // Removes and destroys one component (not the transform).
    void DestroyComponentNow(Component& component);
    // The path from its root: "Root/Child/Leaf".
    std::string GetPath() const;

  private:
    friend class Transform;
    friend class Lifecycle;
    // The first component is the transform, made as exactly a Transform: a search for a type the transform
    // cannot be skips it (and the cast that would fail on it).
    template <class T>
    static constexpr std::size_t FirstThatCanBe() {
        return std::is_base_of_v<T, Transform> ? 0 : 1;
    }
    SceneObject* ParentObject() const;
    // Visits pre-order; the visitor returns false to stop.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const;
    // Brings activeInHierarchy_ up to date after this object's own flag or its parent changed, and runs the
    // steps of the subtree when it flipped.
    void UpdateActivation();
    void PropagateActivation(bool active);
    // Gives the children, and theirs, the state that follows from this object's, appending in pre-order those
    // active themselves to the walk's order.
    void RefreshChildren(std::vector<SceneObject*>& order);
    static void RunDestroySteps(const std::vector<SceneObject*>& objects);

    SceneHost& host_;
    std::string name_;
    bool activeSelf_ = true;
    // Active itself with every ancestor active (destruction aside). Kept up to date by SetActive, SetParent
    // and the activation walk, so that the hierarchy test, which runs for every component whenever a subtree
    // is switched, never walks the ancestors.
    bool activeInHierarchy_ = true;
    bool kept_ = false;
    HideFlags hideFlags_ = HideFlags::None;
    bool destroyed_ = false;
    // Every component but the transform was inert (Lifecycle::Inert) when a walk last passed: walks leave the
    // object out until a component is added or a routine starts on one, which are the only ways out of that
    // state for a living component.
    bool inert_ = false;
    std::uint64_t componentsVersion_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class F>
bool SceneObject::VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !IsActiveInHierarchy())
        return true;
    if (!visit(*this))
        return false;
    const Transform& t = GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const SceneObject& child = t.GetChild(i)->GetSceneObject();
        if (!includeInactive && !child.IsActiveSelf())
            continue;
        if (!child.VisitSubtree(includeInactive, visit))
            return false;
    }
    return true;
}

}  // namespace engine
