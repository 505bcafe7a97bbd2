/*
 * Keeps a task's outcome in one mutex-guarded block that every copy of a handle points to, so
 * ending one copy ends them all. Finish and Fault both go through End, which records the outcome
 * once and then runs the callbacks OnCompleted had queued. An OnCompleted that comes after the end
 * calls back at once on its caller's thread.
 */
#include "tooling/PackageTask.h"

#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Error.h"

namespace TSDK {

struct PackageTask::State {
    mutable std::mutex mutex;
    bool done = false;
    bool result = false;
    std::exception_ptr error;
    std::vector<Callback> callbacks;
};

PackageTask::PackageTask() : state_(std::make_shared<State>()) {}

bool PackageTask::IsDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool PackageTask::IsFaulted() const {
    std::lock_guard lock(state_->mutex);
    return state_->done && state_->error;
}

bool PackageTask::Result() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->done)
        throw std::logic_error("the package task has not finished yet");
    if (state_->error)
        std::rethrow_exception(state_->error);
    return state_->result;
}

std::exception_ptr PackageTask::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

std::string PackageTask::ErrorMessage() const {
    // Error takes and releases the lock itself, so the rethrow below works on a copied pointer
    // with the mutex free.
    const std::exception_ptr error = Error();
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return engine::DescribeError(e);
    } catch (...) {
        return "Error: unknown failure";
    }
}

void PackageTask::OnCompleted(Callback callback) const {
    {
        // The test and the push share one lock, so a callback is either in the list before End
        // empties it or called below; none is lost in between.
        std::lock_guard lock(state_->mutex);
        if (!state_->done) {
            state_->callbacks.push_back(std::move(callback));
            return;
        }
    }
    callback(*this);
}

void PackageTask::Finish(bool result) const {
    End(result, nullptr);
}

void PackageTask::Fault(std::exception_ptr error) const {
    End(false, std::move(error));
}

void PackageTask::End(bool result, std::exception_ptr error) const {
    std::vector<Callback> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        // The first end wins: after Finish(true), a later Fault changes nothing and runs no
        // callback.
        if (state_->done)
            return;
        state_->done = true;
        state_->result = result;
        state_->error = std::move(error);
        callbacks = std::exchange(state_->callbacks, {});
    }
    // Outside the lock: a callback may query this task or add another callback.
    for (const Callback& callback : callbacks)
        callback(*this);
}

}  // namespace TSDK
