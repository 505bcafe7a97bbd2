#pragma once
#include <cstdint>
#include <string>

namespace TSDK {

// Passed with ad and level events.
enum class LevelDifficulty : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

// The form log lines use: the member name lower-cased ("hard"); a value outside the enumeration as its
// decimal number ("7").
std::string ToLogText(LevelDifficulty difficulty);

}  // namespace TSDK
