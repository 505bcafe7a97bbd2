#pragma once
#include <optional>
#include <string_view>

namespace TSDK {

// A text argument that may be missing (null): std::nullopt. Callers pass literals and strings as they are;
// the text is only borrowed for the call.
using NullableText = std::optional<std::string_view>;

}  // namespace TSDK
