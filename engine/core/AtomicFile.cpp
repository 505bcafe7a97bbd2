/*
 * Writes by one of two routes, chosen by stat: an existing target that is not a regular file is
 * opened and written directly, anything else goes through a temporary file and a rename. Both keep
 * the first errno until the descriptor is closed, then throw through Fail.
 */
#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "engine/core/Error.h"

namespace engine {

namespace {

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Every byte written, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part: of 10 bytes with 4 taken, the next turn offers the remaining
        // 6.
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and could repeat forever, so it counts as EIO.
        if (put <= 0)
            return put < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    throw IoError("cannot write " + file.string() + ": " + ErrnoText(error));
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            Fail(file, EISDIR);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            Fail(file, errno);
        int error = WriteAll(fd, bytes);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            Fail(file, error);
        return;
    }
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    // The process id and the counter keep concurrent writers of the same file on different
    // temporaries; O_EXCL below refuses a name that already exists.
    temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(file, errno);
    int error = WriteAll(fd, bytes);
    // Flushed before the rename, so that the final name is not given to data that failed to reach
    // the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(file, error);
    }
}

}  // namespace engine
