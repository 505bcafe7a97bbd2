#pragma once
// The outcome of PackageInstaller::UnzipAndInstall, shared by every copy of the handle (like a shared future
// that never blocks: the work goes on in later frames, so waiting on the main thread could never end).
// A task is running, then done with a result, or done and faulted with the failure that ended it.
// Usage:
//   PackageTask task = PackageInstaller::UnzipAndInstall(zipPath, {"Assets/Plugins/Tools"});
//   task.OnCompleted([](const PackageTask& t) {
//       if (t.IsFaulted()) report(t.ErrorMessage()); else use(t.Result());
//   });
// The queries may be called from any thread; callbacks run on the thread that ends the task (the main thread
// once the task has yielded), or at once in OnCompleted when it has already ended.

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace TSDK {

class PackageTask {
  public:
    using Callback = std::function<void(const PackageTask&)>;

    bool IsDone() const;
    bool IsFaulted() const;
    // The result of a task that ended well; the failure, rethrown, of a faulted one; std::logic_error while
    // the task is still running.
    bool Result() const;
    // The failure of a faulted task, else null.
    std::exception_ptr Error() const;
    // The failure as "<Kind>: <message>", empty unless faulted.
    std::string ErrorMessage() const;
    // Runs `callback` once the task ends, in the order added. What a callback throws reaches whoever ended
    // the task (inside a frame, the runtime logs it).
    void OnCompleted(Callback callback) const;

  private:
    friend class PackageInstaller;
    struct State;

    PackageTask();
    void Finish(bool result) const;
    void Fault(std::exception_ptr error) const;
    void End(bool result, std::exception_ptr error) const;

    std::shared_ptr<State> state_;
};

}  // namespace TSDK
