#pragma once
// Packaged resources by path, without extension ("Views/JOVHomeView"), under one folder. The same path yields
// the same asset object for the whole run. Kinds are found by file suffix, in the order loaders were added;
// engine kinds: ".template.json", ".scene.json", ".data.json", ".json", ".txt". Media layers add theirs.
// A path that is absolute or climbs out of the folder ("..") names nothing. Spellings of one path
// ("./Views//X") are the same path. A resource that names itself while it loads (a data asset whose field
// refers to its own path, or to one that refers back to it) gets nullptr for that reference, with an error
// line.

#include <filesystem>
#include <functional>
#include <memory>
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
