#include "tooling/OffFrameStep.h"

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"

namespace TSDK {

namespace {

// What the step's thread and the main thread share.
struct Outcome {
    std::mutex mutex;
    bool done = false;
    std::exception_ptr error;
};

std::exception_ptr RunCaught(const OffFrameStep::Step& step) {
    try {
        step();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

// Looks in this frame's drain and, while the step runs, again in the next one's: a task posted while the
// queue drains runs in the next frame.
void LookEachFrame(engine::MainThreadQueue& queue, std::shared_ptr<Outcome> outcome,
                   OffFrameStep::Then then) {
    queue.Post([&queue, outcome = std::move(outcome), then = std::move(then)]() mutable {
        bool done = false;
        std::exception_ptr error;
        {
            std::lock_guard lock(outcome->mutex);
            done = outcome->done;
            error = outcome->error;
        }
        if (!done) {
            LookEachFrame(queue, std::move(outcome), std::move(then));
            return;
        }
        then(error);
    });
}

}  // namespace

void OffFrameStep::Run(Step step, Then then) {
    if (!engine::Runtime::HasCurrent()) {
        then(RunCaught(step));
        return;
    }
    auto outcome = std::make_shared<Outcome>();
    try {
        std::thread([outcome, step = std::move(step)] {
            std::exception_ptr error = RunCaught(step);
            std::lock_guard lock(outcome->mutex);
            outcome->error = std::move(error);
            outcome->done = true;
        }).detach();
    } catch (const std::system_error& e) {
        // Reported like the step's own failure, in a later frame all the same.
        std::lock_guard lock(outcome->mutex);
        outcome->error =
            std::make_exception_ptr(engine::IoError(std::string("cannot start a thread: ") + e.what()));
        outcome->done = true;
    }
    LookEachFrame(engine::Runtime::Current().GetMainThreadQueue(), std::move(outcome), std::move(then));
}

}  // namespace TSDK
