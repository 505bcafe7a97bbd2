/*
 * Only registers the hook; Runner::Run executes later, when the runtime runs its start-up hooks.
 */
#include "tsdk/ads/InstallStartupHooks.h"

#include "engine/runtime/Runtime.h"
#include "tsdk/ads/Runner.h"

namespace TSDK::Ads {

void InstallStartupHooks(engine::Runtime& runtime) {
    runtime.AddStartupHook([](engine::Runtime&) { Runner::Run(); });
}

}  // namespace TSDK::Ads
