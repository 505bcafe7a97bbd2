#pragma once
// Base of the framework's components (views, the pool, the reward managers): a destroy notification and a
// delayed action.
// Usage:
//   mono.destroyEvent = [] { ... };        // invoked once, in the destroy step
//   mono.DoItAfter(0.5f, [] { ... });      // once, after 0.5 s of scaled time
// The delayed action is a step routine on this component: it is lost when the scene object is deactivated or
// destroyed before the time is up, and refused (an error line) while the scene object is inactive.
// Main thread only.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class VyrMono : public engine::Component {
  public:
    // May be empty.
    std::function<void()> destroyEvent;

    void DoItAfter(float after, std::function<void()> action);
    // The routine DoItAfter starts, not started.
    engine::Routine EnumDoItAfter(float after, std::function<void()> action);

  protected:
    void OnDestroyStep() override;
};
