#pragma once
// What a scene object keeps out of: the views of the scene that tools take (a lookup by path, the tree a
// dump lists) and the trees that are captured from it (a copy made by Clone). For objects the engine or a
// module makes for its own bookkeeping, such as the one that runs downloads. The flags are the object's own;
// its children inherit nothing but are reached only through it.
//   object.SetHideFlags(HideFlags::HideAndDontSave);
//   if (HasFlag(object.GetHideFlags(), HideFlags::DontSave)) ...

#include <cstdint>

namespace engine {

enum class HideFlags : std::uint8_t {
    None = 0,
    // Left out of lookups by path and of the scene tree listing.
    HideInHierarchy = 1 << 0,
    // Left out of a captured tree (with its subtree); a reference to it from the tree stays on the original.
    DontSave = 1 << 1,
    HideAndDontSave = HideInHierarchy | DontSave,
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool HasFlag(HideFlags set, HideFlags flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) ==
           static_cast<std::uint8_t>(flag);
}

}  // namespace engine
