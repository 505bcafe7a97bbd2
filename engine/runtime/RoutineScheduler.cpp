#include "engine/runtime/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
// Scaled time is a sum of frame times; allow for its rounding so a 0.5 s wait at 60 fps ends on frame 30.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine)
        return {};
    // A routine started from a destroy step (or through a stale reference) would outlive its owner.
    if (!owner.IsAlive() || Lifecycle::IsDestroyed(owner)) {
        host_.ReportError("a step routine could not be started because its component on '" + owner.GetName() +
                          "' is destroyed");
        return {};
    }
    if (!owner.GetSceneObject().IsActiveInHierarchy()) {
        host_.ReportError("a step routine could not be started because the scene object '" +
                          owner.GetSceneObject().GetName() + "' is inactive");
        return {};
    }
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->owner = Ref<Component>(&owner);
    task->ownerKey = &owner;
    task->root = std::move(routine);
    task->root.GetHandle().promise().state = &task->state;
    task->state.leaf = task->root.GetHandle();
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    ++owner.routineCount_;
    Lifecycle::RoutineStarted(owner);
    Resume(ref);
    const RoutineHandle handle{ref.id};
    if (ref.state.done || ref.stopped)
        Collect();
    return handle;
}

void RoutineScheduler::Resume(Task& task) {
    task.running = true;
    task.state.wait = RoutineWait::None;
    task.state.leaf.resume();
    task.running = false;
    task.suspendFrame = time_.FrameCount();
    if (task.state.wait == RoutineWait::Seconds)
        task.deadline = time_.ScaledTime() + task.state.seconds;
    if (task.state.done) {
        if (auto error = task.root.GetHandle().promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                host_.ReportError(e);
            } catch (...) {
                host_.ReportError("a step routine failed with an unknown error");
            }
        }
    }
    // Stopped by its own step (it deactivated its object, say): its frame can go now that it has suspended.
    if (task.stopped)
        task.root = Routine();
}

void RoutineScheduler::Uncount(Task& task) {
    // The owner's memory may be gone once it is destroyed, and its count no longer matters then.
    if (Component* owner = task.owner.Get())
        --owner->routineCount_;
}

void RoutineScheduler::StopTask(Task& task) {
    if (task.stopped)
        return;
    task.stopped = true;
    Uncount(task);
    if (!task.running)
        task.root = Routine();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& task : tasks_) {
        if (task->id == handle.id)
            StopTask(*task);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0)
        return;
    for (auto& task : tasks_) {
        if (task->ownerKey == &owner)
            StopTask(*task);
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& task : tasks_)
        StopTask(*task);
    Collect();
}

void RoutineScheduler::Step() {
    const std::int64_t frame = time_.FrameCount();
    const double now = time_.ScaledTime();
    stepping_ = true;
    // Tasks started during the step are appended; they ran their first step already and wait for a later
    // frame.
    for (const RoutineWait pass : {RoutineWait::NextFrame, RoutineWait::Seconds}) {
        const std::size_t count = tasks_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Task& task = *tasks_[i];
            if (task.stopped || task.state.done || task.state.wait != pass || task.suspendFrame >= frame)
                continue;
            if (pass == RoutineWait::Seconds && now + kTimeEpsilon < task.deadline)
                continue;
            if (!task.owner) {
                StopTask(task);
                continue;
            }
            Resume(task);
        }
    }
    stepping_ = false;
    Collect();
}

void RoutineScheduler::Collect() {
    if (stepping_)
        return;
    std::erase_if(tasks_, [this](const std::unique_ptr<Task>& t) {
        if (t->running || !(t->stopped || t->state.done))
            return false;
        // A finished routine that was never stopped still counts for its owner until it goes.
        if (!t->stopped)
            Uncount(*t);
        return true;
    });
}

}  // namespace engine
