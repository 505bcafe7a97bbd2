/*
 * Stores only local position, rotation and scale, and derives world values by recursing through
 * the parents on each read, so moving a parent needs no update of its children. World setters turn
 * their argument into local values against the current parent. Each link is kept on both sides, in
 * parent_ and in the parent's children_, whose order is the sibling order. SetParent changes both
 * sides first and updates activation last, since that step can run component hooks.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"

namespace engine {

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The range is checked after this transform has left the list, so the index is its final
    // place: with A, B, C, moving A to 1 gives B, A, C. Negative or too large means last.
    if (index < 0 || index > static_cast<int>(siblings.size()))
        index = static_cast<int>(siblings.size());
    siblings.insert(siblings.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starting at itself makes a transform count as its own child, which SetParent relies on to
    // refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // An empty path gives this transform itself. Empty and "." segments stay where they are, so
    // "A//B" equals "A/B".
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        const Transform* next = nullptr;
        // The first child with the name wins and there is no backtracking: if two children are
        // called A and only the second has a B, the path "A/B" finds nothing.
        for (const Transform* child : current->children_) {
            if (child->GetSceneObject().GetName() == name) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // A tree being destroyed is sealed: an object joining it would be left under freed memory.
    if (GetSceneObject().destroyed_ || (parent && parent->GetSceneObject().destroyed_)) {
        GetHost().ReportError("a destroyed scene object cannot be moved or take children");
        return;
    }
    if (parent && parent->IsChildOf(*this)) {
        GetHost().ReportError("a transform cannot be attached under its own subtree");
        return;
    }
    SceneObject& self = GetSceneObject();
    // Must be read while the old parent is still linked: after the relink the same local values
    // would give another world pose.
    const World world = worldPositionStays ? GetWorld() : World{};

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        GetHost().RootChanged(self, false);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        GetHost().RootChanged(self, true);
    }

    if (worldPositionStays) {
        // As SetPosition, SetRotation and the scale against the new parent's lossy scale would set them.
        if (parent_) {
            const World p = parent_->GetWorld();
            // With an unrotated parent at x 10 and scale 2, a world x of 14 becomes (14 - 10) / 2
            // = 2, which GetWorld turns back into 14.
            localPosition_ = p.rotation.Inverse().Rotate(world.position - p.position).Divided(p.scale);
            SetLocalRotation(p.rotation.IsIdentity() ? world.rotation
                                                     : p.rotation.Inverse() * world.rotation);
            localScale_ = world.scale.Divided(p.scale);
        } else {
            localPosition_ = world.position;
            SetLocalRotation(world.rotation);
            localScale_ = world.scale.Divided(Vec3::One());
        }
    }
    self.UpdateActivation();
}

Transform::World Transform::GetWorld() const {
    if (!parent_)
        return {localPosition_, localRotation_, localScale_};
    const World p = parent_->GetWorld();
    // Without a rotation above, the products are the values themselves.
    const Quat rotation = p.rotation.IsIdentity() ? localRotation_ : p.rotation * localRotation_;
    return {p.rotation.Rotate(localPosition_.Scaled(p.scale)) + p.position, rotation,
            p.scale.Scaled(localScale_)};
}

// Leaves children_ alone, as DestroyNow calls this for each living object of the subtree, and
// skips UpdateActivation, so no hook runs.
void Transform::DetachForDestroy() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent_ = nullptr;
    } else {
        GetHost().RootChanged(GetSceneObject(), false);
    }
}

Vec3 Transform::GetPosition() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

namespace {
// fmod keeps the sign of its input, hence the added turn: -90 becomes 270, while 725 becomes 5.
float Normalized(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0)
        a += 360.0f;
    // A tiny negative angle rounds up to 360 when added.
    return a >= 360.0f ? 0.0f : a;
}
}  // namespace

Vec3 Transform::GetLocalEulerAngles() const {
    if (!hasEulerHint_)
        return localRotation_.ToEuler();
    return {Normalized(eulerHint_.x), Normalized(eulerHint_.y), Normalized(eulerHint_.z)};
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    localRotation_ = Quat::FromEuler(degrees);
    eulerHint_ = degrees;
    // Infinite or NaN angles have no usable remainder, so they are not kept as a hint and reads
    // fall back to the quaternion.
    hasEulerHint_ = std::isfinite(degrees.x) && std::isfinite(degrees.y) && std::isfinite(degrees.z);
}

Quat Transform::GetRotation() const {
    return parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? parent_->GetRotation().Inverse() * world : world);
}

Vec3 Transform::GetLossyScale() const {
    return parent_ ? parent_->GetLossyScale().Scaled(localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 p = GetRotation().Rotate(local.Scaled(GetLossyScale())) + GetPosition();
    return p;
}

// Undoes TransformPoint in reverse order: offset first, then rotation, then scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return GetRotation().Inverse().Rotate(world - GetPosition()).Divided(GetLossyScale());
}

void Transform::Reflect(FieldVisitor& v) {
    v.Field("localPosition", localPosition_);
    // The visitor works on a copy brought into [0, 360): a hint of 725 shows as 5, and handing 5
    // back leaves 725 stored.
    const Vec3 before = GetLocalEulerAngles();
    Vec3 euler = before;
    v.Field("localRotation", euler);
    // Only a visitor that changed the angles touches the rotation, so reading fields never drifts it.
    if (!(euler == before))
        SetLocalEulerAngles(euler);
    v.Field("localScale", localScale_);
}

}  // namespace engine
