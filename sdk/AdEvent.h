#pragma once
// One event of the simulated ad network: any number of subscribers, each removable by the id Add returned.
// Ids are unique for the process, so an id never removes someone else's subscription, not even on another
// runtime's network. Raise calls the subscribers in the order they were added; one removed while the event is
// being raised (by an earlier subscriber) is not called any more. Main thread only.
// Usage:
//   const int id = network.onInterstitialAdReady.Add([] { ... });
//   network.onInterstitialAdReady.Remove(id);

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sdk {

namespace detail {
int NextSubscriptionId();
}  // namespace detail

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        const int id = detail::NextSubscriptionId();
        subscribers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // False when no subscription has that id (never added here, or removed already).
    bool Remove(int id) {
        const auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                                     [id](const Subscriber& s) { return s.id == id; });
        if (it == subscribers_.end())
            return false;
        subscribers_.erase(it);
        return true;
    }
    void Raise(const Args&... args) const {
        // A snapshot, re-checked before each call: subscribers may come and go while we raise.
        const std::vector<Subscriber> snapshot = subscribers_;
        for (const Subscriber& s : snapshot) {
            if (IsSubscribed(s.id))
                (*s.handler)(args...);
        }
    }
    std::size_t Count() const { return subscribers_.size(); }

  private:
    struct Subscriber {
        int id;
        // Shared, so a handler that removes itself keeps running on a live object.
        std::shared_ptr<Handler> handler;
    };
    bool IsSubscribed(int id) const {
        return std::any_of(subscribers_.begin(), subscribers_.end(),
                           [id](const Subscriber& s) { return s.id == id; });
    }

    std::vector<Subscriber> subscribers_;
};

}  // namespace sdk
