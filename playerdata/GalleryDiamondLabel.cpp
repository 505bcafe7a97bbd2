/*
 * Keeps a label in step with the diamond count: the first frame settles which label and manager to
 * use, then binds one callback, and the destroy step unbinds that same callback.
 */
#include "playerdata/GalleryDiamondLabel.h"

#include <utility>

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "playerdata/VyrGameDataManager.h"
#include "util/VyrNumber.h"

void GalleryDiamondLabel::OnFirstFrame() {
    if (!label)
        label = engine::Ref<engine::TextLabel>(GetSceneObject().GetComponent<engine::TextLabel>());
    if (!VyrGameDataManager::Instance)
        throw engine::NullReferenceError("the diamonds label needs a VyrGameDataManager in the scene");
    // Captured by the destroy step, so the listener is removed from the manager it was bound to,
    // whatever Instance holds by then.
    const engine::Ref<VyrGameDataManager> data = VyrGameDataManager::Instance;
    const engine::Ref<GalleryDiamondLabel> self(this);
    const VyrLiveData<std::int64_t>::Callback show([self](std::int64_t diamonds) {
        if (!self->label)
            throw engine::NullReferenceError("the diamonds label '" + self->GetName() +
                                             "' has no text label");
        self->label->text = VyrNumber::FomatCoin(diamonds);
    });
    // The removal goes in first: Binding keeps a listener even when its first call fails.
    destroyEvent = [data, earlier = std::move(destroyEvent), show] {
        // A destroy step set earlier still runs, ahead of the unbinding.
        if (earlier)
            earlier();
        if (data)
            data->DiamondLiveData.UnBinding(show);
    };
    data->DiamondLiveData.Binding(show);
}
