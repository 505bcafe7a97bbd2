#pragma once
#include <cstdint>

namespace TSDK {

// Where the banner sits; configuration texts write it as its number.
enum class BannerPosition : std::int32_t { Top = 0, Bottom = 1 };

}  // namespace TSDK
