/*
 * Hands out template instances, reusing waiting ones before making new ones. KeyOf turns the
 * template into a number, _IsEmpty chooses between Make and _Get, and Mark stamps that number on
 * the marker so that a later release finds the right list. _Add enters an instance in both
 * CategoryList and hashSet, and _Get takes it out of both; the two must change together.
 */
#include "framework/VyrPoolingGameManager.h"

#include "engine/core/Error.h"
#include "engine/core/SceneHost.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

using engine::Ref;
using engine::SceneObject;
using engine::Transform;

// Called before the template is dereferenced, so the generating methods can pass `*tpl` on without
// a check of their own.
int VyrPoolingGameManager::KeyOf(const engine::Template* tpl) {
    if (!tpl)
        throw engine::NullReferenceError("the pool was asked for an instance of an empty template");
    return tpl->GetInstanceId();
}

VyrPoolingGameItem& VyrPoolingGameManager::Make(const engine::Template& tpl, Transform* parent) {
    SceneObject& made = engine::Runtime::Current().Instantiate(tpl, parent);
    return made.AddComponent<VyrPoolingGameItem>();
}

// Needed for a new instance, whose marker still has key 0 and isUsing false; the key decides which
// list _Add files it under.
void VyrPoolingGameManager::Mark(VyrPoolingGameItem& item, int hash) {
    item.isUsing = true;
    item.key = hash;
}

VyrPoolingGameItem& VyrPoolingGameManager::Take(const engine::Template* tpl, Transform* parent) {
    const int hash = KeyOf(tpl);
    // The first request for key 42 finds no list and calls Make. After one release the list holds
    // one entry, so the next request goes to _Get, which leaves an empty list behind; the request
    // after that calls Make again.
    Ref<VyrPoolingGameItem> item = _IsEmpty(hash) ? Ref<VyrPoolingGameItem>(&Make(*tpl, parent)) : _Get(hash);
    Mark(*item, hash);
    Transform& t = item->GetTransform();
    // The parent comes first: this SetParent keeps the world placement, so it would rewrite local
    // values set before it.
    t.SetParent(parent);
    t.SetLocalPosition(engine::Vec3::Zero());
    t.SetLocalRotation(engine::Quat::Identity());
    return *item;
}

SceneObject& VyrPoolingGameManager::GenerateObject(const engine::Template* tpl, Transform* parent) {
    SceneObject& object = Take(tpl, parent).GetSceneObject();
    // Switched on last, so a reused instance wakes up with its final parent, position and marker.
    object.SetActive(true);
    return object;
}

SceneObject& VyrPoolingGameManager::GenerateInactiveObject(const engine::Template* tpl, Transform* parent) {
    SceneObject& object = Take(tpl, parent).GetSceneObject();
    object.SetActive(false);
    return object;
}

SceneObject& VyrPoolingGameManager::GenerateObject(const engine::Template* tpl, Transform* parent,
                                                   float destroy) {
    SceneObject& object = GenerateObject(tpl, parent);
    DestroyObject(object, destroy);
    return object;
}

SceneObject& VyrPoolingGameManager::GenerateObject(const engine::Template* tpl, engine::Vec3 position,
                                                   engine::Quat rotation, Transform* parent) {
    const int hash = KeyOf(tpl);
    Ref<VyrPoolingGameItem> item;
    if (_IsEmpty(hash)) {
        item = Ref<VyrPoolingGameItem>(&Make(*tpl, parent));
        item->GetTransform().SetPosition(position);
        item->GetTransform().SetRotation(rotation);
    } else {
        item = _Get(hash);
        // A waiting instance sits under the pool's transform, so it has to be moved to the
        // caller's parent.
        item->GetTransform().SetParent(parent);
    }
    Mark(*item, hash);
    item->GetSceneObject().SetActive(true);
    return item->GetSceneObject();
}

SceneObject& VyrPoolingGameManager::GenerateObject(const engine::Template* tpl, engine::Vec3 position,
                                                   engine::Quat rotation) {
    const int hash = KeyOf(tpl);
    Ref<VyrPoolingGameItem> item;
    if (_IsEmpty(hash)) {
        item = Ref<VyrPoolingGameItem>(&Make(*tpl, &GetTransform()));
        item->GetTransform().SetRotation(rotation);
    } else {
        // No SetParent is needed: _Add left the instance under the pool's transform, the same
        // parent that Make gets above.
        item = _Get(hash);
    }
    item->GetTransform().SetPosition(position);
    Mark(*item, hash);
    item->GetSceneObject().SetActive(true);
    return item->GetSceneObject();
}

void VyrPoolingGameManager::DestroyObject(SceneObject& object) {
    if (VyrPoolingGameItem* item = VyrPoolingGameItem::On(object)) {
        DestroyObject(*item, true);
    } else {
        GetHost().Destroy(object);
    }
}

void VyrPoolingGameManager::DestroyObject(SceneObject& object, float after) {
    auto* item = VyrPoolingGameItem::On(object);
    if (!item) {
        throw engine::NullReferenceError("'" + object.GetName() + "' was not made by the pool: it has no " +
                                         "VyrPoolingGameItem to release later");
    }
    item->DestroyAfter(after);
}

void VyrPoolingGameManager::DestroyObject(VyrPoolingGameItem& item, bool allChild) {
    if (allChild)
        item.DestroyAllChildIfNeed();
    // The subtree pass may have released the item already; _Add then finds its number in hashSet
    // and returns.
    _Add(item.key, item);
}

void VyrPoolingGameManager::_Add(int hashCode, VyrPoolingGameItem& item) {
    auto& list = CategoryList[std::to_string(hashCode)];
    // Stops a second release before the list grows; a double entry would hand one instance to two
    // callers.
    if (!hashSet.insert(item.GetInstanceId()).second)
        return;
    list.emplace_back(&item);
    Transform& t = item.GetTransform();
    t.SetParent(nullptr);
    item.isUsing = false;
    // By now the instance is listed and marked released, so a release requested during the
    // deactivation changes nothing.
    item.GetSceneObject().SetActive(false);
    t.SetParent(&GetTransform());
}

// True both for a key without a list and for a list that _Get has drained.
bool VyrPoolingGameManager::_IsEmpty(int hashCode) const {
    auto it = CategoryList.find(std::to_string(hashCode));
    return it == CategoryList.end() || it->second.empty();
}

Ref<VyrPoolingGameItem> VyrPoolingGameManager::_Get(int hashCode) {
    auto it = CategoryList.find(std::to_string(hashCode));
    if (it == CategoryList.end())
        return {};
    if (it->second.empty()) {
        throw engine::ArgumentError("the pool has no waiting instance for key " + std::to_string(hashCode));
    }
    // A copy, because pop_front destroys the list's own entry.
    const Ref<VyrPoolingGameItem> item = it->second.front();
    it->second.pop_front();
    if (!item)
        throw engine::NullReferenceError("a waiting instance of the pool was destroyed");
    // Without this the next release would stop at the hashSet check and the instance would never
    // return to the pool.
    hashSet.erase(item->GetInstanceId());
    item->isUsing = true;
    item->isWaitingForDestroy = false;
    return item;
}

void VyrPoolingGameManager::OnCreate() {
    if (Instance) {
        GetHost().Destroy(GetSceneObject());
        return;
    }
    Instance = Ref<VyrPoolingGameManager>(this);
}

void VyrPoolingGameManager::OnDestroyStep() {
    VyrMono::OnDestroyStep();
    // A surplus pool also reaches this step; the comparison keeps it from clearing the reference
    // to the first one.
    if (Instance.Get() == this)
        Instance.Reset();
}

VyrPoolingGameManager::Stats VyrPoolingGameManager::GetStats() const {
    Stats stats;
    for (const auto& [key, waiting] : CategoryList)
        stats.waiting += static_cast<std::int64_t>(waiting.size());
    stats.ids = static_cast<std::int64_t>(hashSet.size());
    return stats;
}
