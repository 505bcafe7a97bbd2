#include "tsdk/RegisterTsdkTypes.h"

#include "tsdk/analytics/AppTracking.h"
#include "tsdk/analytics/FirebaseInit.h"

namespace TSDK {

void RegisterTsdkTypes(engine::TypeRegistry& types) {
    types.RegisterComponent<FirebaseInit>("TSDK.FirebaseInit");
    types.RegisterComponent<AppTracking>("TSDK.AppTracking");
}

}  // namespace TSDK
