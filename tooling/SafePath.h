#pragma once
// Paths that cannot escape their folder. Archive entries, import entries and copy targets all come from
// outside input, so each is checked here before anything is written. Usage:
//   auto relative = SafePath::Relative("Assets/../Tools");     // "Tools"; nullopt for "/etc" or "../x"
//   SafePath::RequireInside(folder, folder / *relative, "the entry \"Assets/../Tools\"");

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace TSDK {

class SafePath {
  public:
    // `path` normalised, when it is relative and stays inside the folder it is taken from: not absolute, no
    // root name, and no ".." left at its front once normalised. "" and "." give ".", the folder itself.
    static std::optional<std::filesystem::path> Relative(std::string_view path);

    // IoError naming `what` unless `candidate`, with every symbolic link already on disk resolved, lies
    // inside `folder` (or is `folder` itself when allowSelf is set).
    static void RequireInside(const std::filesystem::path& folder, const std::filesystem::path& candidate,
                              const std::string& what, bool allowSelf = false);

    // IoError naming `what` when `path` is a symbolic link (a missing path is fine).
    static void RequireNoLink(const std::filesystem::path& path, const std::string& what);
};

}  // namespace TSDK
