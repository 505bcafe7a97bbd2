#pragma once
// A stand-in for the analytics SDK: the dependency check and the data-collection switch, nothing else.
// Usage:
//   sdk::FirebaseSdk::CheckAndFixDependenciesAsync([](sdk::DependencyStatus) {
//       sdk::FirebaseSdk::SetAnalyticsCollectionEnabled(true);
//   });
// The check completes at once with the status set by SetDependencyStatus (Available unless told otherwise);
// its continuation is posted to the current runtime's main-thread queue, so it runs later, in step 5 of a
// frame, on the main thread. State is process-wide, like the real SDK's, and main-thread only; tests call
// Reset().

#include <functional>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

class FirebaseSdk {
  public:
    using Continuation = std::function<void(DependencyStatus)>;

    FirebaseSdk() = delete;

    // NullReferenceError when no runtime is current (there is no main thread to come back to).
    static void CheckAndFixDependenciesAsync(Continuation continuation);
    static void SetAnalyticsCollectionEnabled(bool enabled);

    // What tests and the driver observe and control.
    static bool IsAnalyticsCollectionEnabled();
    static int DependencyCheckCount();
    static void SetDependencyStatus(DependencyStatus status);
    static void Reset();
};

}  // namespace sdk
