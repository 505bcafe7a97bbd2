/*
 * Maps a difficulty to its log text, falling back to the number.
 */
#include "tsdk/analytics/LevelDifficulty.h"

namespace TSDK {

std::string ToLogText(LevelDifficulty difficulty) {
    switch (difficulty) {
        case LevelDifficulty::Easy:
            return "easy";
        case LevelDifficulty::Normal:
            return "normal";
        case LevelDifficulty::Hard:
            return "hard";
    }
    // Reached only by values outside the three members. With no default label, compilers that
    // check enum switches can point out a member added later.
    return std::to_string(static_cast<std::int32_t>(difficulty));
}

}  // namespace TSDK
