#pragma once
// The lucky wheel's shared state: the spin status, the time the last spin landed (kept in the preferences
// store as decimal text under "TimeUseLuckyWheel", default "86400") and the seconds left of the cool-down
// after it.
// Usage (the wheel pop-up):
//   auto& wheel = *VyrLuckyWheelManager::Instance;
//   wheel.countDown.Binding([](std::int64_t left) { ... });
//   wheel.SpiningStatus.Set(VyrLuckyWheelManager::SpinStatus::DONE, true);   // stores the time, counts down
// On its first frame the manager binds its listeners: a DONE status stores the current time of use, and every
// new time of use recomputes the cool-down and, while it has not run out, restarts the countdown routine (one
// step per second of game time, so a relaunch within the cool-down resumes it to the second). Only one
// countdown runs at a time. The first manager claims Instance and is kept across scene loads; a later one
// destroys its own scene object and does nothing else. Main thread only.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/PersistentSingleton.h"
#include "framework/VyrMono.h"
#include "playerdata/VyrLiveData.h"

class VyrLuckyWheelManager
    : public TSDK::PersistentSingleton<VyrLuckyWheelManager,
                                       TSDK::SingletonRules{.destroyCopiesAtOnce = false}, VyrMono> {
  public:
    enum class SpinStatus : std::int32_t { IDLE = 0, SPINGING = 1, DONE = 2 };

    // The live manager; absent until one has been created.
    static inline engine::Ref<VyrLuckyWheelManager>& Instance = Claimed();

    VyrLuckyWheelManager();

    // The cool-down after a spin, in seconds (inspector field).
    std::int64_t timeIntervalCountDown = 300;
    // Seconds left in the cool-down; not stored, 0 on every launch.
    VyrLiveData<std::int64_t> countDown;
    // Not stored: every launch starts at IDLE.
    VyrLiveData<SpinStatus> SpiningStatus;
    // When the last spin landed, in whole seconds since 1970-01-01 00:00:00 UTC.
    VyrLiveData<std::int64_t> TimeUseLuckyWheel;

    // Binds the two listeners (the time-of-use one runs the first check at once) and adds their removal to
    // the destroy event.
    void RegisterLiveData();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("timeIntervalCountDown", timeIntervalCountDown);
    }

  protected:
    void OnFirstFrame() override;

  private:
    void CheckAndCountDown();
    // The countdown routine, not started.
    engine::Routine CountDownEnumator();
    // The cool-down left at `now`, in seconds.
    std::int64_t Remaining(std::int64_t now);

    engine::RoutineHandle countDownEnumator;
};
