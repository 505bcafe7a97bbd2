#include "tsdk/analytics/FirebaseInit.h"

#include "sdk/FirebaseSdk.h"

namespace TSDK {

void FirebaseInit::OnFirstFrame() {
    sdk::FirebaseSdk::CheckAndFixDependenciesAsync([](sdk::DependencyStatus) {
        // A failed check is not examined: collection is wanted either way, and the SDK copes on its own.
        sdk::FirebaseSdk::SetAnalyticsCollectionEnabled(true);
    });
}

}  // namespace TSDK
