/*
 * Checks paths in two ways: Relative works on the text alone, while RequireInside and
 * RequireNoLink look at what is on disk. They report on the moment of the call and hold nothing
 * open.
 */
#include "tooling/SafePath.h"

#include "engine/core/Error.h"

namespace fs = std::filesystem;

namespace TSDK {

std::optional<fs::path> SafePath::Relative(std::string_view path) {
    // System calls stop at a NUL, so the path checked here would differ from the one opened later.
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    const fs::path given{std::string(path)};
    if (given.has_root_name() || given.has_root_directory())
        return std::nullopt;
    fs::path normal = given.lexically_normal();
    if (normal.empty())
        return fs::path(".");
    // Normalising leaves ".." only at the front of a relative path: "a/../../x" becomes "../x",
    // while "a/../x" becomes "x".
    if (*normal.begin() == "..")
        return std::nullopt;
    // "a/" normalises to "a/" (an empty last piece); the folder it names is "a".
    if (!normal.has_filename())
        normal = normal.parent_path();
    return normal.empty() ? fs::path(".") : normal;
}

void SafePath::RequireInside(const fs::path& folder, const fs::path& candidate, const std::string& what,
                             bool allowSelf) {
    const fs::path base = fs::weakly_canonical(fs::absolute(folder));
    const fs::path resolved = fs::weakly_canonical(fs::absolute(candidate));
    // With base "/tmp/out", "/tmp/out/a" gives "a" and "/tmp/other" gives "../other".
    const fs::path relative = resolved.lexically_relative(base);
    const bool self = relative == ".";
    const bool inside = !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
    if (!inside || (self && !allowSelf)) {
        throw engine::IoError(what + " leads outside the folder " + folder.string());
    }
}

void SafePath::RequireNoLink(const fs::path& path, const std::string& what) {
    // symlink_status looks at the link itself; plain status would follow it and never report one.
    if (fs::is_symlink(fs::symlink_status(path))) {
        throw engine::IoError(what + " is a symbolic link: " + path.string());
    }
}

}  // namespace TSDK
