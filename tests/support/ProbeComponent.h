#pragma once
// A component that writes every lifecycle hook it receives into a shared journal as "<tag>.<Hook>" (pause and
// focus with their flag: "a.OnPause(true)"), then runs the reaction set for that hook, if any.
// Usage:
//   std::vector<std::string> journal;
//   auto& probe = object.AddComponent<ProbeComponent>(journal, "a");
//   probe.on["OnFrame"] = [&] { throw engine::NullReferenceError("boom"); };

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class ProbeComponent : public engine::Component {
  public:
    ProbeComponent() = default;
    ProbeComponent(std::vector<std::string>& journal, std::string tag)
        : journal_(&journal), tag_(std::move(tag)) {}

    // For probes made from data (templates, scenes), which start without a journal.
    void Record(std::vector<std::string>& journal, std::string tag) {
        journal_ = &journal;
        tag_ = std::move(tag);
    }

    std::map<std::string, std::function<void()>> on;

  protected:
    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnFirstFrame() override { Hook("OnFirstFrame"); }
    void OnFrame() override { Hook("OnFrame"); }
    void OnDestroyStep() override { Hook("OnDestroyStep"); }
    void OnPause(bool paused) override { Hook(paused ? "OnPause(true)" : "OnPause(false)"); }
    void OnFocus(bool focused) override { Hook(focused ? "OnFocus(true)" : "OnFocus(false)"); }

  private:
    void Hook(const std::string& hook) {
        if (journal_)
            journal_->push_back(tag_ + "." + hook);
        // Copy: the reaction may replace itself or destroy this component.
        if (auto it = on.find(hook); it != on.end() && it->second) {
            auto reaction = it->second;
            reaction();
        }
    }

    std::vector<std::string>* journal_ = nullptr;
    std::string tag_;
};
