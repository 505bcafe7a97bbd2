#include "engine/assets/Resources.h"

#include <sys/stat.h>

#include <exception>
#include <system_error>

#include "engine/core/Error.h"
#include "engine/log/Log.h"

namespace engine {

Resources::Resources(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    for (const auto& piece : std::filesystem::path(path)) {
        if (piece == "..")
            return false;
    }
    return true;
}

namespace {
// One spelling per path ("./Views//X" is "Views/X"), so that each path has one asset.
std::string KeyOf(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}
}  // namespace

Asset* Resources::Load(std::string_view path) {
    if (!IsSafePath(path))
        return nullptr;
    const std::string key = KeyOf(path);
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second.get();
    if (loading_.contains(key)) {
        // Loading it again would recurse until the stack runs out.
        log_.Error("could not load resource '" + key + "': it refers to itself while it loads");
        return nullptr;
    }
    loading_.insert(key);
    struct Done {
        std::unordered_set<std::string>& loading;
        const std::string& key;
        ~Done() { loading.erase(key); }
    } done{loading_, key};
    for (const auto& [suffix, loader] : loaders_) {
        const std::filesystem::path file = root_ / (key + suffix);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            continue;
        try {
            std::unique_ptr<Asset> asset = loader(file);
            if (!asset)
                return nullptr;
            asset->SetPath(key);
            return &Add(key, std::move(asset));
        } catch (const std::exception& e) {
            log_.Error("could not load resource '" + key + "': " + DescribeError(e));
            return nullptr;
        }
    }
    return nullptr;
}

Asset& Resources::Add(std::string path, std::unique_ptr<Asset> asset) {
    if (!IsSafePath(path))
        throw ArgumentError("'" + path + "' is not a resource path");
    path = KeyOf(path);
    // Never replace: callers hold the first asset for the rest of the run.
    if (cache_.contains(path))
        throw DuplicateKeyError("a resource is already loaded at '" + path + "'");
    asset->SetPath(path);
    auto& slot = cache_[std::move(path)];
    slot = std::move(asset);
    return *slot;
}

void Resources::AddLoader(std::string suffix, Loader loader) {
    loaders_.emplace_back(std::move(suffix), std::move(loader));
}

std::optional<Resources::FileState> Resources::StateOf(std::string_view path) const {
    if (!IsSafePath(path))
        return std::nullopt;
    const std::string key = KeyOf(path);
    for (const auto& entry : loaders_) {
        const std::filesystem::path file = root_ / (key + entry.first);
        struct stat info {};
        // As Load does: the link is followed, and only a plain file counts.
        if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        return FileState{file,
                         static_cast<std::uintmax_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec),
                         static_cast<std::int64_t>(info.st_mtim.tv_nsec),
                         static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino)};
    }
    return std::nullopt;
}

void Resources::Release(std::string_view path) {
    if (!IsSafePath(path))
        return;
    // Moved out first, as in ReleaseAll: the asset's release step must find the cache consistent.
    const auto released = cache_.extract(KeyOf(path));
}

void Resources::ReleaseAll() {
    // Moved out first: an asset's release step may look something up, and must find the cache consistent.
    auto released = std::move(cache_);
    cache_.clear();
    released.clear();
}

}  // namespace engine
