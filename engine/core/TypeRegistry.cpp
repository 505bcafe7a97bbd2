/*
 * Indexes registered types by full name and by run-time type. byName_ owns each entry on the heap,
 * while byType_ and order_ borrow plain pointers, which stay valid as the maps grow because no
 * method here removes an entry. Add is the only writer.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

void TypeRegistry::Add(TypeInfo info) {
    if (byName_.contains(info.fullName)) {
        // Registering the same type twice (two registration calls) is harmless; two types under one name is
        // not.
        if (byName_.at(info.fullName)->type == info.type)
            return;
        throw DuplicateKeyError("two types are registered as '" + info.fullName + "'");
    }
    info.module = module_;
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // Assignment replaces: a type registered under a second name stays findable by both names, but
    // lookup by type then gives the later one.
    byType_[owned->type] = owned.get();
    order_.push_back(owned.get());
    const std::string name = owned->fullName;
    byName_.emplace(name, std::move(owned));
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::TypesOf(std::string_view module) const {
    std::vector<const TypeInfo*> types;
    for (const TypeInfo* info : order_) {
        if (info->module == module)
            types.push_back(info);
    }
    return types;
}

const std::string& TypeRegistry::NameOf(std::type_index type) const {
    if (const TypeInfo* info = Find(type))
        return info->fullName;
    // type.name() is implementation-defined and may come out mangled.
    throw MissingResourceError(std::string("the type ") + type.name() + " is not registered");
}

}  // namespace engine
