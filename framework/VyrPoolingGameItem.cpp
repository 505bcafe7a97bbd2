#include "framework/VyrPoolingGameItem.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Transform.h"
#include "framework/VyrPoolingGameManager.h"

using engine::Ref;

namespace {
// Up to this many markers in memory, a release first looks at each of them before it walks the subtree.
constexpr std::size_t kQuickLook = 64;
}  // namespace

std::vector<VyrPoolingGameItem*>& VyrPoolingGameItem::All() {
    // Never destroyed: a runtime torn down during static destruction still destroys its markers.
    static auto* all = new std::vector<VyrPoolingGameItem*>();
    return *all;
}

VyrPoolingGameItem::VyrPoolingGameItem() : place_(All().size()) {
    All().push_back(this);
}

VyrPoolingGameItem::~VyrPoolingGameItem() {
    auto& all = All();
    all[place_] = all.back();
    all[place_]->place_ = place_;
    all.pop_back();
}

void VyrPoolingGameItem::DestroyAfter(float after) {
    StopAllRoutines();
    isWaitingForDestroy = true;
    const Ref<VyrPoolingGameItem> self(this);
    DoItAfter(after, [self] {
        if (!VyrPoolingGameManager::Instance)
            throw engine::NullReferenceError("there is no object pool");
        VyrPoolingGameManager::Instance->DestroyObject(*self, true);
    });
}

void VyrPoolingGameItem::DestroyAllChildIfNeed() {
    if (!GetSceneObject().IsActiveInHierarchy())
        return;
    // Nothing to release (the usual case): no release runs, so no hook can change that on the way.
    if (!AnyToRelease(GetSceneObject()))
        return;
    // Taken before any release: releasing one moves it (and its subtree) under the pool.
    std::vector<Ref<VyrPoolingGameItem>> items;
    CollectActive(GetSceneObject(), items);
    for (const Ref<VyrPoolingGameItem>& item : items) {
        if (item)
            item->DestroyIfNeed();
    }
}

template <class F>
bool VyrPoolingGameItem::VisitActive(const engine::SceneObject& object, F&& visit) {
    // The active part in pre-order, as a search of the children for components would give it. This runs on
    // every release, over every component of a screen: an exact type test is much cheaper than a cast that
    // fails, and the first component is the transform.
    const auto& components = object.Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        engine::Component& c = *components[i];
        if (c.IsAlive() && IsItem(c) && !visit(static_cast<VyrPoolingGameItem&>(c)))
            return false;
    }
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        if (child.IsActiveSelf() && !VisitActive(child, visit))
            return false;
    }
    return true;
}

bool VyrPoolingGameItem::AnyToRelease(const engine::SceneObject& object) {
    // When no marker at all waits for a release (the usual case), none in this subtree does: a look at the
    // few markers there are is cheaper than a walk over every component of a screen.
    const auto& all = All();
    if (all.size() <= kQuickLook && std::none_of(all.begin(), all.end(), [](const VyrPoolingGameItem* item) {
            return item->IsAlive() && item->WaitsForRelease();
        })) {
        return false;
    }
    return !VisitActive(object, [](VyrPoolingGameItem& item) { return !item.WaitsForRelease(); });
}

void VyrPoolingGameItem::CollectActive(const engine::SceneObject& object,
                                       std::vector<Ref<VyrPoolingGameItem>>& out) {
    VisitActive(object, [&](VyrPoolingGameItem& item) {
        out.emplace_back(&item);
        return true;
    });
}

VyrPoolingGameItem* VyrPoolingGameItem::On(const engine::SceneObject& object) {
    // The first component is the transform.
    const auto& components = object.Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i]->IsAlive() && IsItem(*components[i]))
            return static_cast<VyrPoolingGameItem*>(components[i].get());
    }
    return nullptr;
}

void VyrPoolingGameItem::DestroyIfNeed() {
    if (!WaitsForRelease())
        return;
    if (!VyrPoolingGameManager::Instance)
        throw engine::NullReferenceError("there is no object pool");
    VyrPoolingGameManager::Instance->_Add(key, *this);
}
