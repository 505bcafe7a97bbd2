#pragma once
// Position, rotation and scale of a scene object, and the hierarchy: parent and ordered children.
// World values compose parent-first: world = parent.world * local (translation, rotation, scale).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace engine {

class Transform : public Component {
  public:
    Transform* GetParent() const { return parent_; }
    // Attaches under `parent` (nullptr: becomes a root). With worldPositionStays the world position, rotation
    // and scale are kept; otherwise the local values are kept. Attaching under its own subtree is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const {
        return index < 0 || index >= ChildCount() ? nullptr : children_[static_cast<std::size_t>(index)];
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A descendant by a '/'-separated path of names; nullptr when there is none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    Vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        hasEulerHint_ = false;
    }
    // The angles last set through SetLocalEulerAngles (or loaded), each brought into [0, 360), as long as
    // nothing has set the rotation otherwise since; else the quaternion's own angles. So angles that were set
    // read back exactly (225 stays 225, not 224.99998), and a turn added each frame does not drift.
    Vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 GetPosition() const;
    void SetPosition(Vec3 world);
    Quat GetRotation() const;
    void SetRotation(Quat world);
    Vec3 GetLossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    void Reflect(FieldVisitor& v) override;

  private:
    friend class SceneObject;
    // World position, rotation and lossy scale at once, computed as GetPosition, GetRotation and
    // GetLossyScale compute them, with one walk up the ancestors instead of one per value and level.
    struct World {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    World GetWorld() const;
    void DetachForDestroy();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 eulerHint_;
    bool hasEulerHint_ = false;
    Vec3 localScale_ = Vec3::One();
};

}  // namespace engine
