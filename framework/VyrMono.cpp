/*
 * Runs a delayed action as a routine and calls destroyEvent in the destroy step.
 */
#include "framework/VyrMono.h"

#include <utility>

void VyrMono::DoItAfter(float after, std::function<void()> action) {
    StartRoutine(EnumDoItAfter(after, std::move(action)));
}

// Taken by value, so the coroutine keeps its own action across the wait.
engine::Routine VyrMono::EnumDoItAfter(float after, std::function<void()> action) {
    co_await engine::WaitSeconds{after};
    if (action)
        action();
}

void VyrMono::OnDestroyStep() {
    if (destroyEvent)
        destroyEvent();
}
