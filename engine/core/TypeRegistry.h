#pragma once
// Every component and data type that data can name, under its full name (namespace, a dot, class name; the
// class name alone without a namespace). Each module registers its types explicitly from one registration
// function, called by the player and the test main.
// Each registration function names its code module with a ModuleScope; TypesOf lists a module's types.
// Usage:
//   const TypeRegistry::ModuleScope module(registry, "engine");
//   registry.RegisterComponent<Button>("engine.Button");
//   registry.RegisterData<VyrViewInfoSystem>("VyrViewInfoSystem");
//   registry.NameOf<JOVLoadView>()  -> "JOVLoadView"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // The code module that registered it ("TSDK"); empty when registered outside any module scope.
    std::string module;
};

class TypeRegistry {
  public:
    // Types registered while a scope lives belong to its module; scopes nest, the innermost wins.
    class ModuleScope {
      public:
        ModuleScope(TypeRegistry& registry, std::string module)
            : registry_(registry), previous_(std::exchange(registry.module_, std::move(module))) {}
        ~ModuleScope() { registry_.module_ = std::move(previous_); }
        ModuleScope(const ModuleScope&) = delete;
        ModuleScope& operator=(const ModuleScope&) = delete;

      private:
        TypeRegistry& registry_;
        std::string previous_;
    };

    template <class T>
    void RegisterComponent(std::string fullName) {
        Add(TypeInfo{std::move(fullName),
                     typeid(T),
                     [](SceneObject& o) -> Component& { return o.AddComponent<T>(); },
                     nullptr,
                     {}});
    }
    template <class T>
    void RegisterData(std::string fullName) {
        Add(TypeInfo{std::move(fullName), typeid(T), nullptr, [] { return std::make_unique<T>(); }, {}});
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
    // Every type of one code module, in registration order; empty for a module that registered nothing.
    std::vector<const TypeInfo*> TypesOf(std::string_view module) const;

    // The full name of an object's run-time type.
    const std::string& NameOf(const Object& object) const { return NameOf(typeid(object)); }

  private:
    void Add(TypeInfo info);
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::vector<const TypeInfo*> order_;
    std::string module_;
};

}  // namespace engine
