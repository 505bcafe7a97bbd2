#pragma once
// Name-based access to a record's public properties. A record lists its properties once, in order, as a
// static table of names and members:
//   static std::span<const ReflectionUtils::Property<R>> Properties();
//   ... table[] = {{"AndroidKey", &R::AndroidKey}, {"UseBanner", &R::UseBanner}};
// and GetProperties<R>() / GetPropertyValue<R>(record, "UseBanner") read through that table.
// GetTypesSafely lists a code module's types from the type registry. The searches for every concrete class
// deriving from a type are not provided: the registry knows no base classes, and nothing asks for them.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/PropertyInfo.h"
#include "tsdk/ads/PropertyValue.h"

namespace TSDK {

class ReflectionUtils {
  public:
    ReflectionUtils() = delete;

    template <class T>
    struct Property {
        std::string_view name;
        std::variant<std::string T::*, bool T::*, BannerPosition T::*> member;

        PropertyType Type() const {
            struct {
                PropertyType operator()(std::string T::*) const { return PropertyType::Text; }
                PropertyType operator()(bool T::*) const { return PropertyType::Bool; }
                PropertyType operator()(BannerPosition T::*) const { return PropertyType::BannerPosition; }
            } typeOf;
            return std::visit(typeOf, member);
        }
        PropertyValue Read(const T& obj) const {
            return std::visit([&obj](auto field) { return PropertyValue(obj.*field); }, member);
        }
    };

    // Every type that the code module `module` ("TSDK", "framework") registered with the current runtime, in
    // registration order. Never fails: empty when no runtime is current or the module registered nothing.
    static std::vector<const engine::TypeInfo*> GetTypesSafely(std::string_view module);

    template <class T>
    static std::vector<PropertyInfo> GetProperties() {
        std::vector<PropertyInfo> properties;
        for (const Property<T>& property : T::Properties()) {
            properties.push_back({std::string(property.name), property.Type()});
        }
        return properties;
    }

    // Empty when T has no property of exactly that name.
    template <class T>
    static PropertyValue GetPropertyValue(const T& obj, std::string_view propertyName) {
        for (const Property<T>& property : T::Properties()) {
            if (property.name == propertyName)
                return property.Read(obj);
        }
        return {};
    }
};

}  // namespace TSDK
