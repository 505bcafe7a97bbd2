#pragma once
// The screen registry: a data asset whose rows map screen type names to template addresses.
// Stored as "<path>.data.json": {"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [{"ViewName": ...,
// "Address": "Views/..."}]}}.
// The lookup table is built from the rows by the first lookup that finds it empty and never rebuilt once it
// holds an entry, so rows edited later are not seen. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "framework/VyrViewInfo.h"

class VyrViewInfoSystem : public engine::DataAsset {
  public:
    // Lets the table be searched by a string_view without making a string: every screen load looks a name
    // up.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<VyrViewInfo> ViewInfos;
    // Keys compare as exact text.
    std::unordered_map<std::string, VyrViewInfo, NameHash, std::equal_to<>> ViewInfoTable;

    // The Address of the row named `viewName`. NullReferenceError when there is no such row;
    // DuplicateKeyError when building the table meets a second row of one name (the rows before it stay in
    // the table).
    const std::string& GetStringAddress(std::string_view viewName);

    void Reflect(engine::FieldVisitor& v) override { v.Field("ViewInfos", ViewInfos); }

  private:
    void CreateHashTable();
};
