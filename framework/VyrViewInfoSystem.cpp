#include "framework/VyrViewInfoSystem.h"

#include "engine/core/Error.h"

const std::string& VyrViewInfoSystem::GetStringAddress(std::string_view viewName) {
    if (ViewInfoTable.empty())
        CreateHashTable();
    auto it = ViewInfoTable.find(viewName);
    if (it == ViewInfoTable.end()) {
        throw engine::NullReferenceError("the screen registry has no row '" + std::string(viewName) + "'");
    }
    return it->second.Address;
}

void VyrViewInfoSystem::CreateHashTable() {
    // Row by row: a duplicate stops the build there, and what went in before it stays.
    for (const VyrViewInfo& info : ViewInfos) {
        if (!ViewInfoTable.emplace(info.ViewName, info).second) {
            throw engine::DuplicateKeyError("the screen registry has two rows '" + info.ViewName + "'");
        }
    }
}
