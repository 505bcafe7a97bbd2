#include "framework/VyrPoolingGameItem.h"

#include "engine/core/Transform.h"
#include "framework/VyrPoolingGameManager.h"

using engine::Ref;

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
    // Taken before any release: releasing one moves it (and its subtree) under the pool.
    std::vector<Ref<VyrPoolingGameItem>> items;
    if (GetSceneObject().IsActiveInHierarchy())
        CollectActive(GetSceneObject(), items);
    for (const Ref<VyrPoolingGameItem>& item : items) {
        if (item)
            item->DestroyIfNeed();
    }
}

void VyrPoolingGameItem::CollectActive(const engine::SceneObject& object,
                                       std::vector<Ref<VyrPoolingGameItem>>& out) {
    // The active part in pre-order, as a search of the children for components would give it. This runs on
    // every release, over every component of a screen: an exact type test is much cheaper than a cast that
    // fails.
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && IsItem(*c)) {
            out.emplace_back(static_cast<VyrPoolingGameItem*>(c.get()));
        }
    }
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        if (child.IsActiveSelf())
            CollectActive(child, out);
    }
}

VyrPoolingGameItem* VyrPoolingGameItem::On(const engine::SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (c->IsAlive() && IsItem(*c))
            return static_cast<VyrPoolingGameItem*>(c.get());
    }
    return nullptr;
}

void VyrPoolingGameItem::DestroyIfNeed() {
    if (!isUsing || !isWaitingForDestroy)
        return;
    if (!VyrPoolingGameManager::Instance)
        throw engine::NullReferenceError("there is no object pool");
    VyrPoolingGameManager::Instance->_Add(key, *this);
}
