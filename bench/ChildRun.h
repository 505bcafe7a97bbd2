#pragma once
// Runs a program as a child process and reports what it cost: CPU time (user + system) and peak resident
// memory from wait4, wall time, and (optionally) when a line starting with a given text first appeared on its
// standard output. Used by the benchmarks that compare against other processes or measure the player itself.
// Usage:
//   bench::ChildRun run = bench::RunChild({"ffmpeg", "-i", "clip.mp4", "-f", "null", "-"});
//   if (run.ok) use(run.cpuSeconds);

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    bool ok = false;
    std::string error;
    int exitStatus = -1;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakKb = 0;
    // Seconds from the spawn to the line that started with `watchFor`; absent when it never came.
    std::optional<double> lineSeconds;
    std::string output;
};

struct ChildOptions {
    // Extra "NAME=value" entries on top of this process's environment.
    std::vector<std::string> env;
    // Watched for on standard output.
    std::string watchFor;
    // Asks the child to stop (SIGTERM) this long after the spawn, or after the watched line when
    // `stopAfterLine`; zero lets it run to its end.
    std::chrono::milliseconds stopAfter{0};
    bool stopAfterLine = false;
    // A child still running after this is stopped, whatever it was waiting for.
    std::chrono::milliseconds giveUpAfter{60000};
};

inline double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

inline ChildRun RunChild(const std::vector<std::string>& args, const ChildOptions& options = {}) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    envText.insert(envText.end(), options.env.begin(), options.env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.error = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        run.error = "cannot start " + args[0];
        return run;
    }
    std::optional<Clock::time_point> stopAt;
    if (options.stopAfter.count() > 0 && !options.stopAfterLine)
        stopAt = start + options.stopAfter;
    std::string pending;
    bool open = true;
    bool stopped = false;
    while (open) {
        int timeoutMs = 200;
        if (stopAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*stopAt - Clock::now());
            timeoutMs = static_cast<int>(std::max<long>(0, std::min<long>(left.count(), 200)));
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) > 0) {
            char buffer[4096];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
            } else {
                const auto now = Clock::now();
                run.output.append(buffer, static_cast<std::size_t>(n));
                pending.append(buffer, static_cast<std::size_t>(n));
                for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                    const std::string line = pending.substr(0, eol);
                    pending.erase(0, eol + 1);
                    if (!run.lineSeconds && !options.watchFor.empty() && line.starts_with(options.watchFor)) {
                        run.lineSeconds = std::chrono::duration<double>(now - start).count();
                        if (options.stopAfterLine)
                            stopAt = now + options.stopAfter;
                    }
                }
            }
        }
        if (!stopAt && Clock::now() >= start + options.giveUpAfter)
            stopAt = Clock::now();
        if (stopAt && !stopped && Clock::now() >= *stopAt) {
            kill(pid, SIGTERM);
            stopped = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakKb = usage.ru_maxrss;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.ok = true;
    return run;
}

}  // namespace bench
