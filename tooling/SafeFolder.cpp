/*
 * Writes files below one folder by walking down from an open descriptor, one path piece at a time,
 * so no full path is looked up again once the folder is open. Open yields the root descriptor,
 * OpenFolder walks from it through OpenChild, and MakeFolders and WriteFile build on that walk.
 * WriteFile fills a temporary file in the target's own folder and renames it into place as its
 * last step. Descriptors on the way are held by Fd, so a throw at any point closes them.
 */
#include "tooling/SafeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Error.h"

namespace fs = std::filesystem;

namespace TSDK {

namespace {

// O_NOFOLLOW guards just the last piece of a path, which is why these flags are used with single
// names and not with "a/b".
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Takes `fd` in place of the one held, which is closed after.
    void Reset(int fd) {
        const int old = fd_;
        fd_ = fd;
        if (old >= 0)
            ::close(old);
    }
    // Hands the descriptor to the caller; the -1 left behind keeps the destructor from closing it
    // too.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// The folder `name` under `at`, made when missing. A link there is refused rather than followed.
int OpenChild(int at, const std::string& name, const fs::path& shown) {
    // Two rounds: the first may find nothing and make the folder, the second opens it. EEXIST from
    // mkdirat is accepted because another process may have made it in between, and the second open
    // then judges what is there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::openat(at, name.c_str(), kFolderFlags);
        if (fd >= 0)
            return fd;
        // Saved at once, as the fstatat below may overwrite errno.
        const int error = errno;
        // With O_DIRECTORY, a link there may show as "not a folder" rather than as a link.
        struct stat info {};
        if (error == ELOOP ||
            (error == ENOTDIR && ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISLNK(info.st_mode)))
            throw engine::IoError("cannot write under " + shown.string() + ": it is a symbolic link");
        if (error == ENOTDIR)
            throw engine::IoError("cannot write under " + shown.string() + ": it is a file, not a folder");
        if (error != ENOENT)
            throw engine::IoError("cannot open the folder " + shown.string() + ": " + ErrnoText(error));
        if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST)
            throw engine::IoError("cannot make the folder " + shown.string() + ": " + ErrnoText(errno));
    }
    throw engine::IoError("cannot open the folder " + shown.string() + ": it keeps changing");
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked: if 40000 of 65536 go out, the loop comes round
        // for the other 25536. One interrupted by a signal is simply tried again.
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so EIO stands in for it; looping on would never end.
        if (put <= 0)
            throw std::system_error(put < 0 ? errno : EIO, std::generic_category());
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

}  // namespace

SafeFolder SafeFolder::Open(const fs::path& given) {
    fs::path path = given.lexically_normal();
    // "/tmp/out/" has an empty last piece after normalising; dropping it makes "out" the name to
    // open and "/tmp" the parent.
    if (!path.has_filename())
        path = path.parent_path();
    const fs::path parent = path.parent_path();
    std::error_code ec;
    if (!parent.empty())
        fs::create_directories(parent, ec);
    if (ec)
        throw engine::IoError("cannot make the folder " + parent.string() + ": " + ec.message());
    // No O_NOFOLLOW here: links among the parents are followed, and only the folder itself is held
    // to the stricter flags. A bare name such as "out" has an empty parent, which means the
    // current folder.
    Fd parentFd(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.Get() < 0)
        throw engine::IoError("cannot open the folder " + parent.string() + ": " + ErrnoText(errno));
    const std::string name = path.filename().string();
    // These two name a folder that already exists, so there is nothing to make and OpenChild is
    // not used.
    if (name == "." || name == "..") {
        const int fd = ::openat(parentFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw engine::IoError("cannot open the folder " + path.string() + ": " + ErrnoText(errno));
        return SafeFolder(fd, path);
    }
    return SafeFolder(OpenChild(parentFd.Get(), name, path), path);
}

SafeFolder::SafeFolder(SafeFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    // Leaves the moved-from object with nothing to close, so the descriptor has a single owner.
    other.fd_ = -1;
}

SafeFolder::~SafeFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

int SafeFolder::OpenFolder(const fs::path& relative) const {
    // The walk closes each folder as it leaves it, so it starts on a duplicate and fd_ stays open
    // for later calls. For "." the duplicate itself is what the caller gets.
    Fd current(::dup(fd_));
    if (current.Get() < 0)
        throw engine::IoError("cannot open the folder " + path_.string() + ": " + ErrnoText(errno));
    fs::path shown = path_;
    for (const fs::path& piece : relative) {
        const std::string name = piece.string();
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            throw engine::IoError("cannot write under " + (shown / name).string() + ": it climbs out");
        shown /= piece;
        // OpenChild runs before Reset closes the parent it opens from. If it throws, current still
        // holds the parent and closes it.
        current.Reset(OpenChild(current.Get(), name, shown));
    }
    return current.Release();
}

void SafeFolder::MakeFolders(const fs::path& relative) const {
    // The temporary Fd closes the descriptor at the end of the statement; only the making of the
    // folders is wanted.
    Fd(OpenFolder(relative));
}

void SafeFolder::WriteFile(const fs::path& relative, const Source& source) const {
    const std::string name = relative.filename().string();
    const fs::path shown = path_ / relative;
    if (name.empty() || name == "." || name == "..")
        throw engine::IoError("cannot write " + shown.string() + ": it names no file");
    Fd folder(OpenFolder(relative.parent_path()));
    // A link in the file's place is refused, as one on the way is (renaming over it would be safe, but it
    // says someone is meddling with the folder).
    struct stat existing {};
    if (::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(existing.st_mode))
        throw engine::IoError("cannot write " + shown.string() + ": it is a symbolic link");
    // A name of our own beside the file; O_EXCL makes sure it is new, so nothing is written through.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Appended piece by piece: g++ 12, optimising, takes `"." + std::string&&` for an overlapping copy
        // (-Wrestrict), which it is not.
        temporary.assign(1, '.');
        // For "a.txt" in process 1234 the first name is ".a.txt.part-1234-0". Cutting the name at
        // 200 bytes leaves room for the suffix where a file name may have 255.
        temporary.append(name, 0, 200).append(".part-").append(std::to_string(::getpid()));
        temporary.append("-").append(std::to_string(counter++));
        fd = ::openat(folder.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        // Only a name already taken is worth another try with the next counter value; other errors
        // would come back the same.
        if (fd < 0 && errno != EEXIST)
            throw engine::IoError("cannot write " + shown.string() + ": " + ErrnoText(errno));
    }
    if (fd < 0)
        throw engine::IoError("cannot write " + shown.string() + ": no free temporary name");
    Fd file(fd);
    try {
        std::vector<char> buffer(64 * 1024);
        while (const std::size_t got = source(buffer.data(), buffer.size()))
            WriteAll(file.Get(), buffer.data(), got);
        // Closed by hand before the rename, because close can report a write error that a
        // destructor would swallow. Release comes first so that file does not close the same
        // number again.
        if (::close(file.Release()) != 0)
            throw std::system_error(errno, std::generic_category());
        // Both names are taken from the same folder descriptor, so the rename stays within one
        // folder and replaces an existing file in a single step.
        if (::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) != 0)
            throw std::system_error(errno, std::generic_category());
    } catch (...) {
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
        try {
            // Rethrown to sort it by type: a std::system_error from the steps above becomes an
            // IoError naming the file, and anything else, such as a failure thrown by the source,
            // goes on unchanged.
            throw;
        } catch (const std::system_error& e) {
            throw engine::IoError("cannot write " + shown.string() + ": " + ErrnoText(e.code().value()));
        }
    }
}

}  // namespace TSDK
