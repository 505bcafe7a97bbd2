#pragma once
// The scene's object pool: instantiates templates and takes instances back instead of destroying them.
// Every instance it makes carries a VyrPoolingGameItem naming its template. Released instances wait inactive
// under the pool's scene object, in one first-in-first-out list per template, keyed by the template's
// identity number as decimal text (templates live for the whole run, so the number is stable); a request
// takes the instance that has waited longest and instantiates only when none waits. Usage:
//   SceneObject& o = VyrPoolingGameManager::Instance->GenerateObject(tpl, parent);
//   VyrPoolingGameManager::Instance->DestroyObject(o);         // back into the pool
//   VyrPoolingGameManager::Instance->DestroyObject(o, 2.0f);   // in 2 s of scaled time
// One pool per scene: a second one destroys its own scene object in its creation step. Main thread only.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Template.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vec3.h"
#include "framework/VyrMono.h"
#include "framework/VyrPoolingGameItem.h"

class VyrPoolingGameManager : public VyrMono {
  public:
    static inline engine::Ref<VyrPoolingGameManager> Instance;

    // One list of released instances per template key; a list is made by the first release and never removed.
    std::unordered_map<std::string, std::deque<engine::Ref<VyrPoolingGameItem>>> CategoryList;
    // Identity numbers of the instances waiting in a list: guards against releasing one twice. (Identity
    // numbers are never reused, so this needs no cleaning when a waiting instance is destroyed.)
    std::unordered_set<int> hashSet;

    // What the pool holds, for watchers (the monkey): instances waiting, and identity numbers kept.
    struct Stats {
        std::int64_t waiting = 0;
        std::int64_t ids = 0;
    };
    Stats GetStats() const;

    // An instance of `tpl`, active under `parent` (may be null) at local position zero with no local
    // rotation: a waiting one, or a new one. NullReferenceError for an empty template, before anything is
    // made.
    engine::SceneObject& GenerateObject(const engine::Template* tpl, engine::Transform* parent);
    // As above, but inactive: a waiting instance is handed out without being switched on (and its components
    // get no enable and disable steps for it); a new one is made, then deactivated.
    engine::SceneObject& GenerateInactiveObject(const engine::Template* tpl, engine::Transform* parent);
    // As above, then released `destroy` seconds later.
    engine::SceneObject& GenerateObject(const engine::Template* tpl, engine::Transform* parent,
                                        float destroy);
    // A new instance is made at the world `position` and `rotation` under `parent`; a waiting one is attached
    // under `parent` keeping the world position and rotation it was released with.
    engine::SceneObject& GenerateObject(const engine::Template* tpl, engine::Vec3 position,
                                        engine::Quat rotation, engine::Transform* parent);
    // Under the pool's own scene object; the world position is set to `position` (a reused instance keeps its
    // old rotation).
    engine::SceneObject& GenerateObject(const engine::Template* tpl, engine::Vec3 position,
                                        engine::Quat rotation);

    // Releases an instance the pool made (with its waiting children, see DestroyObject(item, true)); destroys
    // any other scene object at the end of the frame.
    void DestroyObject(engine::SceneObject& object);
    // A delayed release; NullReferenceError when the pool did not make `object`.
    void DestroyObject(engine::SceneObject& object, float after);
    // With `allChild`, first releases every handed-out instance in the active part of the item's subtree that
    // waits for a delayed release (the item included), in subtree order; then releases the item.
    void DestroyObject(VyrPoolingGameItem& item, bool allChild);

    // Takes the longest-waiting instance for a template key and marks it handed out; empty when no list was
    // ever made for the key. Must not be asked for an empty list (ArgumentError).
    engine::Ref<VyrPoolingGameItem> _Get(int hashCode);

  protected:
    void OnCreate() override;
    void OnDestroyStep() override;

  private:
    friend class VyrPoolingGameItem;
    // Releases one instance; releasing a released instance changes nothing.
    void _Add(int hashCode, VyrPoolingGameItem& item);
    bool _IsEmpty(int hashCode) const;
    // A new instance under `parent`, with its marker.
    VyrPoolingGameItem& Make(const engine::Template& tpl, engine::Transform* parent);
    static void Mark(VyrPoolingGameItem& item, int hash);
    // GenerateObject(tpl, parent) but for the activation.
    VyrPoolingGameItem& Take(const engine::Template* tpl, engine::Transform* parent);
    static int KeyOf(const engine::Template* tpl);
};
