/*
 * Forks a child that drops root, runs the work and sends its string back through a pipe, while its
 * exit code says how that went. The parent drains the pipe, waits for the child, and turns the
 * code into the string, nullopt or an exception.
 */
#include "support/RunUnprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kCannotDrop = 4;
constexpr int kWorkFailed = 5;

}  // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::runtime_error("RunUnprivileged: no pipe");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("RunUnprivileged: no fork");
    }
    if (pid == 0) {
        // The child leaves with _exit, never through the test framework.
        ::close(ends[0]);
        // Groups go before the user: after setuid the process would no longer have the right to
        // change them.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
                                 ::setuid(kUnprivilegedId) != 0)) {
            ::_exit(kCannotDrop);
        }
        std::string out;
        try {
            out = work();
        } catch (...) {
            ::_exit(kWorkFailed);
        }
        // A write may take only part of the data, so the loop resumes at `done`.
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(ends[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                ::_exit(kWorkFailed);
            }
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string out;
    char buffer[4096];
    // Reading ends once no write end is open, so the parent has to close its own first. Waiting
    // before reading would hang on a result larger than the pipe's buffer.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        return std::nullopt;
    }
    // The number reported is the raw wait status: on Linux exit code 5 shows as 1280 (5 * 256).
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("RunUnprivileged: the child failed (wait status " + std::to_string(status) +
                                 ")");
    }
    return out;
}

void GiveToUnprivilegedUser(const std::filesystem::path& path) {
    if (::geteuid() != 0) {
        return;
    }
    if (::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
        throw std::runtime_error("cannot hand " + path.string() + " to the unprivileged user");
    }
    // symlink_status keeps a link to a directory from being followed and its target handed over.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path))) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
                throw std::runtime_error("cannot hand " + entry.path().string() +
                                         " to the unprivileged user");
            }
        }
    }
}
