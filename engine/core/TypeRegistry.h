#pragma once
// Every component and data type that data can name, under its full name (namespace, a dot, class name; the
// class name alone without a namespace). Each module registers its types explicitly from one registration
// function, called by the player and the test main.
// Usage:
//   registry.RegisterComponent<Button>("engine.Button");
//   registry.RegisterData<VyrViewInfoSystem>("VyrViewInfoSystem");
//   registry.NameOf<JOVLoadView>()  -> "JOVLoadView"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Error.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct TypeInfo {
    std::string fullName;
    std::type_index type;
    // Adds a new component of this type to a scene object (component types only).
    std::function<Component&(SceneObject&)> addTo;
    // Makes a new instance (data types only).
    std::function<std::unique_ptr<Object>()> create;
};

class TypeRegistry {
  public:
    template <class T>
    void RegisterComponent(std::string fullName) {
        Add(TypeInfo{std::move(fullName), typeid(T),
                     [](SceneObject& o) -> Component& { return o.AddComponent<T>(); }, nullptr});
    }
    template <class T>
    void RegisterData(std::string fullName) {
        Add(TypeInfo{std::move(fullName), typeid(T), nullptr, [] { return std::make_unique<T>(); }});
    }

    const TypeInfo* Find(std::string_view fullName) const;
    const TypeInfo* Find(std::type_index type) const;

    // The full name of a type (it lives as long as the registry); MissingResourceError when it was never
    // registered.
    const std::string& NameOf(std::type_index type) const;
    template <class T>
    const std::string& NameOf() const {
        return NameOf(typeid(T));
    }
    // The full name of an object's run-time type.
    const std::string& NameOf(const Object& object) const { return NameOf(typeid(object)); }

  private:
    void Add(TypeInfo info);
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace engine
