#pragma once
// A configuration property's value as name-based access returns it: empty (std::monostate) when the record
// has no property of that name, otherwise a text, a bool or a BannerPosition. Usage:
//   const bool useBanner = TSDK::PropertyAs<bool>(conf.GetPropertyValue("UseBanner"), "UseBanner");
//   const std::string key = TSDK::PropertyText(conf.GetPropertyValue("AndroidKey"));

#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Error.h"
#include "tsdk/ads/BannerPosition.h"

namespace TSDK {

using PropertyValue = std::variant<std::monostate, std::string, bool, BannerPosition>;

// The value as a T (std::string, bool or BannerPosition), as a cast would take it: NullReferenceError when it
// is empty, InvalidCastError when it holds another type. `propertyName` only words the error.
template <class T>
T PropertyAs(const PropertyValue& value, std::string_view propertyName) {
    if (std::holds_alternative<std::monostate>(value)) {
        throw engine::NullReferenceError("the configuration has no property '" + std::string(propertyName) +
                                         "'");
    }
    if (const T* held = std::get_if<T>(&value))
        return *held;
    throw engine::InvalidCastError("the configuration property '" + std::string(propertyName) +
                                   "' has another type");
}

// The text when the value is a text, otherwise the empty text.
inline std::string PropertyText(const PropertyValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

}  // namespace TSDK
