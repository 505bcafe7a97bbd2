/*
 * Registers four component types with the engine under fixed dotted names, then has AdTesting
 * register its operations.
 */
#include "tsdk/RegisterTsdkTypes.h"

#include "tsdk/ads/AdTesting.h"
#include "tsdk/ads/AdsManager.h"
#include "tsdk/analytics/AppTracking.h"
#include "tsdk/analytics/FirebaseInit.h"

namespace TSDK {

void RegisterTsdkTypes(engine::TypeRegistry& types) {
    // Named so that it lives until the function returns; an unnamed temporary would end before the
    // first registration.
    const engine::TypeRegistry::ModuleScope module(types, "TSDK");
    types.RegisterComponent<FirebaseInit>("TSDK.FirebaseInit");
    types.RegisterComponent<AppTracking>("TSDK.AppTracking");
    types.RegisterComponent<Ads::AdsManager>("TSDK.Ads.AdsManager");
    types.RegisterComponent<Example::AdTesting>("TSDK.Example.AdTesting");
    Example::AdTesting::RegisterOperations();
}

}  // namespace TSDK
