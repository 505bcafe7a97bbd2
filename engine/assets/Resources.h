#pragma once
// Packaged resources by path, without extension ("Views/JOVHomeView"), under one folder. The same path yields
// the same asset object for the whole run. Kinds are found by file suffix, in the order loaders were added;
// engine kinds: ".template.json", ".scene.json", ".data.json", ".json", ".txt". Media layers add theirs.
// A path that is absolute or climbs out of the folder ("..") names nothing. Spellings of one path
// ("./Views//X") are the same path. A resource that names itself while it loads (a data asset whose field
// refers to its own path, or to one that refers back to it) gets nullptr for that reference, with an error
// line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Log;

class Resources {
  public:
    using Loader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file)>;

    // What tells one content of a file from another without reading it: which file, its size, its last
    // change (to the nanosecond the file system keeps) and its identity (a file replaced by renaming another
    // over it is another file).
    struct FileState {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileState&) const = default;
    };

    Resources(std::filesystem::path root, Log& log);

    // nullptr when nothing is there or it could not be read (that is logged as an error line).
    Asset* Load(std::string_view path);
    template <class T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    // Adds an asset made in code under a path, as if it were packaged (tests, generated content).
    // ArgumentError for a path that Load would refuse, DuplicateKeyError for one already taken.
    Asset& Add(std::string path, std::unique_ptr<Asset> asset);
    void AddLoader(std::string suffix, Loader loader);
    // The state of the file Load(path) reads from now (the first suffix, in loader order, with a plain file
    // there), or none when there is no such file. Looks at the disk only; the cache plays no part.
    std::optional<FileState> StateOf(std::string_view path) const;
    // Drops the asset loaded at `path`, so that the next Load reads the file again. Only for the one owner of
    // an asset nobody else holds (a text read once and parsed), since it is destroyed now.
    void Release(std::string_view path);

    // Releases every asset now (the runtime does at its end, while its services are still there); later loads
    // read the files again.
    void ReleaseAll();

    const std::filesystem::path& Root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    static bool IsSafePath(std::string_view path);

  private:
    std::filesystem::path root_;
    Log& log_;
    std::vector<std::pair<std::string, Loader>> loaders_;
    std::unordered_map<std::string, std::unique_ptr<Asset>> cache_;
    std::unordered_set<std::string> loading_;  // paths whose loader is running, to stop a load cycle
};

}  // namespace engine
