#include "playerdata/VyrLuckyWheelManager.h"

#include <limits>

#include "engine/runtime/Runtime.h"
#include "playerdata/VyrLiveDataPrefs.h"
#include "util/VyrDate.h"

VyrLuckyWheelManager::VyrLuckyWheelManager()
    : countDown("CountDown"),
      SpiningStatus("SpiningStatus", nullptr, [](VyrLiveData<SpinStatus>&) { return SpinStatus::IDLE; }),
      // A fresh install counts as last used a day after the epoch: long before any real time.
      TimeUseLuckyWheel("TimeUseLuckyWheel", VyrLiveDataPrefs::Int64TextSave(),
                        VyrLiveDataPrefs::Int64TextLoad("86400")) {}

void VyrLuckyWheelManager::OnFirstFrame() {
    if (IsCopy())
        return;
    RegisterLiveData();
}

void VyrLuckyWheelManager::RegisterLiveData() {
    const auto timeUse = TimeUseLuckyWheel.Binding([this](std::int64_t) { CheckAndCountDown(); });
    const auto status = SpiningStatus.Binding([this](SpinStatus value) {
        if (value == SpinStatus::DONE)
            TimeUseLuckyWheel.Set(VyrDate::NowTimeInterval(), true);
    });
    // Chained onto whatever the destroy event already does, so a second registration is undone as well.
    destroyEvent = [this, earlier = std::move(destroyEvent), timeUse, status] {
        if (earlier)
            earlier();
        TimeUseLuckyWheel.UnBinding(timeUse);
        SpiningStatus.UnBinding(status);
    };
}

std::int64_t VyrLuckyWheelManager::Remaining(std::int64_t now) {
    // Saturating: only a corrupt stored time gets near the limits, and it then still reads as far past or far
    // future instead of wrapping round to the other.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::int64_t timeUse = TimeUseLuckyWheel.Get();
    std::int64_t end = 0;
    if (__builtin_add_overflow(timeIntervalCountDown, timeUse, &end))
        end = timeUse > 0 ? kMax : kMin;
    std::int64_t remaining = 0;
    if (__builtin_sub_overflow(end, now, &remaining))
        remaining = now < 0 ? kMax : kMin;
    return remaining;
}

void VyrLuckyWheelManager::CheckAndCountDown() {
    if (Remaining(VyrDate::NowTimeInterval()) < 0)
        return;
    countDown.Set(Remaining(VyrDate::NowTimeInterval()), true);
    if (countDownEnumator)
        StopRoutine(countDownEnumator);
    countDownEnumator = StartRoutine(CountDownEnumator());
}

engine::Routine VyrLuckyWheelManager::CountDownEnumator() {
    for (;;) {
        if (countDown.Get() <= 0) {
            countDown.Set(0, true);
            co_return;
        }
        countDown.Set(countDown.Get() - 1, true);
        co_await engine::WaitSeconds{1};
    }
}
