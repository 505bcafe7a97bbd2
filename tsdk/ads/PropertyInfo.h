#pragma once
#include <string>

namespace TSDK {

// The value types configuration records have.
enum class PropertyType { Text, Bool, BannerPosition };

// One public property of a configuration record: its exact name and its value type.
struct PropertyInfo {
    std::string name;
    PropertyType type;

    bool operator==(const PropertyInfo&) const = default;
};

}  // namespace TSDK
