/*
 * Holds no state and no guard: each call creates another scene object.
 */
#include "tsdk/ads/Runner.h"

#include "engine/runtime/Runtime.h"
#include "tsdk/ads/AdsManager.h"

namespace TSDK {

void Runner::Run() {
    engine::Runtime::Current().CreateSceneObject("[AdsManager]").AddComponent<Ads::AdsManager>();
}

}  // namespace TSDK
