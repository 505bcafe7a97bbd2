#pragma once
// A folder that files are written under through descriptors opened relative to it, refusing a symbolic link
// at every step (O_NOFOLLOW), so nothing another process does to the tree while it is written can send a
// write outside it. A file is written under a temporary name beside its own and renamed over it only once
// whole: a failed write leaves no part of a file, and a file there with other names (a hard link) is
// replaced, not written through; a symbolic link in a file's place is refused. Every failure is an IoError.
// Usage:
//   SafeFolder out = SafeFolder::Open("/tmp/Extract-pkg.zip");  // made if missing; refused if a link
//   out.MakeFolders("Assets/Tools");
//   out.WriteFile("Assets/Tools/a.txt", [&](char* buffer, std::size_t size) { return Read(buffer, size); });

#include <cstddef>
#include <filesystem>
#include <functional>

namespace TSDK {

class SafeFolder {
  public:
    // Fills `buffer` with up to `size` bytes of the file and returns how many; 0 at its end. May throw.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    // The folder at `path`, made (with any missing parents) if missing. Its parents are the caller's; the
    // folder itself must not be a symbolic link.
    static SafeFolder Open(const std::filesystem::path& path);
    SafeFolder(SafeFolder&& other) noexcept;
    SafeFolder& operator=(SafeFolder&&) = delete;
    SafeFolder(const SafeFolder&) = delete;
    ~SafeFolder();

    // `relative` is a normalised path with no "..", as SafePath::Relative gives. Each makes the folders on
    // the way that are missing; one that is a link or a file is refused.
    void MakeFolders(const std::filesystem::path& relative) const;
    void WriteFile(const std::filesystem::path& relative, const Source& source) const;

    const std::filesystem::path& Path() const { return path_; }

  private:
    SafeFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    // A descriptor of the folder `relative` names (made when missing); the caller closes it.
    int OpenFolder(const std::filesystem::path& relative) const;

    int fd_;
    std::filesystem::path path_;
};

}  // namespace TSDK
