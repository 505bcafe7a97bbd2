#pragma once
// Name-based access to a record's public properties, read from the record's one field list, its
// Reflect(FieldVisitor&):
//   std::vector<PropertyInfo> all = ReflectionUtils::GetProperties(record);   // in Reflect's order
//   PropertyValue v = ReflectionUtils::GetPropertyValue(record, "UseBanner");  // empty when none
// GetTypesSafely lists a code module's types from the type registry. The searches for every concrete class
// deriving from a type are not provided: the registry knows no base classes, and nothing asks for them.

#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/TypeRegistry.h"
#include "tsdk/ads/PropertyInfo.h"
#include "tsdk/ads/PropertyValue.h"
#include "tsdk/ads/PropertyWalk.h"

namespace TSDK {

class ReflectionUtils {
  public:
    ReflectionUtils() = delete;

    // Every type that the code module `module` ("TSDK", "framework") registered with the current runtime, in
    // registration order. Never fails: empty when no runtime is current or the module registered nothing.
    static std::vector<const engine::TypeInfo*> GetTypesSafely(std::string_view module);

    // The walks in List and Find mode only read, so a const record is walked as it is.
    template <engine::Reflectable T>
    static std::vector<PropertyInfo> GetProperties(const T& obj) {
        PropertyWalk walk(PropertyWalk::Mode::List);
        const_cast<T&>(obj).Reflect(walk);
        return walk.Properties();
    }

    // Empty when T has no property of exactly that name.
    template <engine::Reflectable T>
    static PropertyValue GetPropertyValue(const T& obj, std::string_view propertyName) {
        PropertyWalk walk(PropertyWalk::Mode::Find, propertyName);
        const_cast<T&>(obj).Reflect(walk);
        return walk.Found();
    }

    // Every property back to empty text, false or the enumeration's first value.
    template <engine::Reflectable T>
    static void Clear(T& obj) {
        PropertyWalk walk(PropertyWalk::Mode::Clear);
        obj.Reflect(walk);
    }
};

}  // namespace TSDK
