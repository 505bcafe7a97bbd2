#include "engine/runtime/Clock.h"

#include <ctime>

namespace engine {

Clock::TimePoint Clock::NowUtc() const {
    return manual_ ? *manual_ : std::chrono::system_clock::now();
}

std::chrono::seconds Clock::UtcOffset() const {
    if (offset_)
        return *offset_;
    const std::time_t now = std::chrono::system_clock::to_time_t(NowUtc());
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

void Clock::Advance(std::chrono::system_clock::duration by) {
    if (!manual_)
        manual_ = std::chrono::system_clock::now();
    *manual_ += by;
}

}  // namespace engine
