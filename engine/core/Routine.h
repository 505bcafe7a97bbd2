#pragma once
// Step routines: C++20 coroutines resumed by the runtime once per frame or after a wait.
// Usage:
//   Routine Blink(float every) {
//       for (;;) { Toggle(); co_await WaitSeconds{every}; }
//   }
//   RoutineHandle h = component.StartRoutine(Blink(0.5f));   // the first step runs at once
//   co_await NextFrame{};          // resume in step 4 of the next frame
//   co_await WaitSeconds{0.5f};    // resume once 0.5 s of scaled time has passed (never while the scale is
//   0) co_await OtherRoutine();       // run a nested routine to its end, then continue
// A Routine does nothing until it is started; it is owned by the runtime's scheduler once started and ends
// when it returns, throws (the error is logged), is stopped, or its component's scene object is deactivated
// or destroyed. Main thread only.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class RoutineWait { None, NextFrame, Seconds };

// What the scheduler knows of one started routine chain.
struct RoutineState {
    std::coroutine_handle<> leaf;  // the innermost coroutine of the chain: the one to resume
    RoutineWait wait = RoutineWait::None;
    float seconds = 0;
    bool done = false;
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto& p = h.promise();
                    if (p.parent) {
                        p.state->leaf = p.parent;
                        return p.parent;
                    }
                    if (p.state)
                        p.state->done = true;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle GetHandle() const { return handle_; }

    // Nested routine: starts it at once and resumes the caller when it ends; its failure is rethrown here.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept {
        auto& p = handle_.promise();
        p.state = caller.promise().state;
        p.parent = caller;
        p.state->leaf = handle_;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

  private:
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state->leaf = h;
        h.promise().state->wait = RoutineWait::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().state->leaf = h;
        h.promise().state->wait = RoutineWait::Seconds;
        h.promise().state->seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Names a started routine so that it can be stopped; empty when starting was refused.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
