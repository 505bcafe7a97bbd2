#pragma once
// Work posted from any thread to run on the main thread, in order, in step 5 of a frame. A task posted while
// the queue drains runs in the next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    void Post(Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Takes what was posted so far; the caller runs it.
    std::vector<Task> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(tasks_, {});
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace engine
