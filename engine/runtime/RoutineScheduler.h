#pragma once
// Runs started step routines: the first step at once, later steps in step 4 of a frame (one-frame waits
// first, then timed waits whose scaled time has run out). A routine is never resumed twice in one frame, nor
// in the frame it suspended in.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class SceneHost;
class Time;

class RoutineScheduler {
  public:
    RoutineScheduler(SceneHost& host, const Time& time) : host_(host), time_(time) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopEverything();
    void Step();
    std::size_t Count() const { return tasks_.size(); }

  private:
    struct Task {
        int id = 0;
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        Routine root;
        RoutineState state;
        bool running = false;
        bool stopped = false;
        std::int64_t suspendFrame = 0;
        double deadline = 0;
    };

    void Resume(Task& task);
    void StopTask(Task& task);
    // Takes a task that is stopped or gone off its owner's routine count.
    void Uncount(Task& task);
    void Collect();

    SceneHost& host_;
    const Time& time_;
    std::vector<std::unique_ptr<Task>> tasks_;
    int nextId_ = 1;
    bool stepping_ = false;  // no compaction while Step walks the list by index
};

}  // namespace engine
