#pragma once
// The marker the pool adds to every instance it makes: which template it came from and whether it is handed
// out. Handed out: isUsing true, under the caller's parent. Released: isUsing false, inactive, waiting under
// the pool. Final: the pool adds this exact type, which lets a release find the markers of a subtree by exact
// type. Main thread only.

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/VyrMono.h"

class VyrPoolingGameItem final : public VyrMono {
  public:
    // Identity number of the template; set each time the pool hands the instance out.
    int key = 0;
    bool isUsing = false;
    // Set by DestroyAfter; cleared when the pool hands the instance out again.
    bool isWaitingForDestroy = false;

    VyrPoolingGameItem();
    ~VyrPoolingGameItem() override;

    // Releases this instance (with its waiting children) after `after` seconds of scaled time. Replaces an
    // earlier request, and stops every other step routine on this component.
    void DestroyAfter(float after);
    // Releases every handed-out instance in the active part of this subtree (this one included) that waits
    // for a delayed release, in subtree order.
    void DestroyAllChildIfNeed();
    // The marker on `object` (its first live one), as GetComponent would find it; nullptr when there is none.
    static VyrPoolingGameItem* On(const engine::SceneObject& object);

  private:
    // Exact type: much cheaper than a cast that fails, and the same answer for a final class. Equal types
    // have equal names, so a different first letter answers without comparing whole names.
    static bool IsItem(const engine::Component& c) {
        const std::type_info& type = typeid(c);
        const std::type_info& item = typeid(VyrPoolingGameItem);
        return &type == &item || (type.name()[0] == item.name()[0] && type == item);
    }
    bool WaitsForRelease() const { return isUsing && isWaitingForDestroy; }
    void DestroyIfNeed();
    // Visits the markers of the active part of `object`'s subtree in pre-order until `visit` returns false;
    // false when it did.
    template <class F>
    static bool VisitActive(const engine::SceneObject& object, F&& visit);
    static bool AnyToRelease(const engine::SceneObject& object);
    static void CollectActive(const engine::SceneObject& object,
                              std::vector<engine::Ref<VyrPoolingGameItem>>& out);
    // Every marker in memory, each knowing its place in the list.
    static std::vector<VyrPoolingGameItem*>& All();

    std::size_t place_ = 0;
};
