#pragma once
// An observable value with a name, an optional save function and an optional load function.
// Usage:
//   VyrLiveData<std::int64_t> coins("Coins", save, load);   // constructing loads nothing
//   auto listener = coins.Binding([](std::int64_t v) { ... });   // called at once with the (loaded) value
//   coins.Set(coins.Get() + 5, true);   // stores through the save function, then notifies
//   coins.UnBinding(listener);
// The load function runs at most once, on the first Get (directly or through Notify or Binding); if it
// throws, the error reaches the caller and the load stays pending for the next Get. A Set while the load is
// still pending cancels the load: the value just set is the value. Every Set calls the save function at once.
// Listeners are called in binding order; one that throws ends the notification. A listener may bind or unbind
// listeners of the live data that is notifying it: the round in progress calls the listeners bound when it
// began. The owner keeps the live data for its lifetime. Main thread only.

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Error.h"

template <class T>
class VyrLiveData {
  public:
    // A listener. Copies of one callback compare equal, so the copy that Binding returns unbinds it.
    class Callback {
      public:
        Callback() = default;
        Callback(std::nullptr_t) {}
        template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Callback> && std::invocable<F&, T>) Callback(F&& f)
            : fn_(std::make_shared<const std::function<void(T)>>(std::forward<F>(f))) {}

        // False for an empty callback (also one made from an empty function).
        explicit operator bool() const { return fn_ && *fn_; }
        void operator()(T value) const { (*fn_)(value); }
        bool operator==(const Callback& other) const { return fn_ == other.fn_; }

      private:
        std::shared_ptr<const std::function<void(T)>> fn_;
    };

    using SaveFunction = std::function<void(VyrLiveData&)>;
    using GetFunction = std::function<T(VyrLiveData&)>;

    // The value's name; the save and load functions use it as the preferences key.
    std::string name;

    explicit VyrLiveData(std::string name, SaveFunction saveFunction = nullptr,
                         GetFunction getFunction = nullptr)
        : name(std::move(name)),
          _saveFunction(std::move(saveFunction)),
          _getFunction(std::move(getFunction)) {}

    VyrLiveData(const VyrLiveData&) = delete;
    VyrLiveData& operator=(const VyrLiveData&) = delete;

    void Set(T value) {
        // Dropping the pending load first keeps the save function's Get from loading over the new value.
        _getFunction = nullptr;
        _value = value;
        if (_saveFunction)
            _saveFunction(*this);
    }
    // Set, then Notify when `notify` is true.
    void Set(T value, bool notify) {
        Set(value);
        if (notify)
            Notify();
    }

    T Get() {
        if (_getFunction) {
            // Assigned only when the load returns, so a failed load leaves the value and the pending load as
            // they were.
            _value = _getFunction(*this);
            _getFunction = nullptr;
        }
        return _value;
    }

    bool IsLoaded() const { return !_getFunction; }

    void Notify() {
        Get();
        // A copy: listeners may bind and unbind while we walk.
        const std::vector<Callback> round = callbacks;
        for (const Callback& callback : round) {
            if (callback)
                callback(_value);
        }
    }

    // Appends `callback`, calls it at once with Get() and returns it for UnBinding. An empty callback is
    // refused with an ArgumentError and nothing is appended.
    Callback Binding(Callback callback) {
        if (!callback)
            throw engine::ArgumentError("live data '" + name + "': a listener is needed to bind");
        callbacks.push_back(callback);
        callback(Get());
        return callback;
    }

    // Removes the first entry equal to `callback`; nothing when there is none.
    void UnBinding(const Callback& callback) {
        auto it = std::find(callbacks.begin(), callbacks.end(), callback);
        if (it != callbacks.end())
            callbacks.erase(it);
    }

    std::size_t ListenerCount() const { return callbacks.size(); }

  private:
    T _value{};
    std::vector<Callback> callbacks;
    SaveFunction _saveFunction;
    GetFunction _getFunction;
};
