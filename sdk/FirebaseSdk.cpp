/*
 * Keeps one process-wide record of the collection switch, the number of checks and the status to
 * report, and answers a check through the current runtime's main-thread queue.
 */
#include "sdk/FirebaseSdk.h"

#include "engine/runtime/Runtime.h"

namespace sdk {

namespace {
struct State {
    bool collectionEnabled = false;
    int checks = 0;
    DependencyStatus status = DependencyStatus::Available;
};

State& Current() {
    static State state;
    return state;
}
}  // namespace

void FirebaseSdk::CheckAndFixDependenciesAsync(Continuation continuation) {
    // Resolve the queue first: a check with nowhere to report must fail before it counts as started.
    engine::MainThreadQueue& queue = engine::Runtime::Current().GetMainThreadQueue();
    State& state = Current();
    ++state.checks;
    // Copied now, so a later SetDependencyStatus or Reset does not change an answer already
    // queued.
    const DependencyStatus status = state.status;
    queue.Post([continuation = std::move(continuation), status] {
        // An empty continuation is allowed; its check still counts.
        if (continuation)
            continuation(status);
    });
}

void FirebaseSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    Current().collectionEnabled = enabled;
}

bool FirebaseSdk::IsAnalyticsCollectionEnabled() {
    return Current().collectionEnabled;
}

int FirebaseSdk::DependencyCheckCount() {
    return Current().checks;
}

void FirebaseSdk::SetDependencyStatus(DependencyStatus status) {
    Current().status = status;
}

// Continuations already posted still run.
void FirebaseSdk::Reset() {
    Current() = State{};
}

}  // namespace sdk
