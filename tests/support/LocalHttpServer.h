#pragma once
// Test helpers for web requests, over POSIX sockets on 127.0.0.1 with ephemeral ports:
// - LocalHttpServer: a tiny HTTP/1.1 server answering fixed texts by path, each connection on its own thread.
//   A stalled path holds its answer (or, stalled mid-body, the rest of it) until Release(), noticing
//   meanwhile whether the client hangs up; a cut-short path promises its whole body and closes after part of
//   it. The server stops when destroyed, or by itself after a time limit so that a broken test cannot hang.
// - RefusingPort: a port that is bound but not listening, so every connection to it is refused.
// - RunUntil: repeats a step (a frame, a poll) until a condition holds or a wall-clock limit passes.
// Usage:
//   LocalHttpServer server({{"/text", LocalHttpServer::Answer::Body("hello")}});
//   auto request = client.Get(server.Url("/text"));
//   ASSERT_TRUE(RunUntil([&] { client.Poll(); }, [&] { return request->IsDone(); }));

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nettest {

using namespace std::chrono_literals;

template <class Step, class Done>
bool RunUntil(Step step, Done done, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        step();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

inline int LoopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

class RefusingPort {
  public:
    RefusingPort() : fd_(LoopbackSocket(port_)) {}
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

  private:
    int port_ = 0;
    int fd_;
};

class LocalHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string headers;  // extra header lines, each ending in "\r\n"
        bool stall = false;
        // With stall or cutShort: the bytes of the body that go out before the stall or the close.
        std::size_t sentFirst = 0;
        bool cutShort = false;
        // No Content-Length: the body ends when the connection closes.
        bool noLength = false;
        // The body goes out in this many pieces, `gap` apart.
        int pieces = 1;
        std::chrono::milliseconds gap{0};

        static Answer Body(std::string body, int status = 200) {
            Answer answer;
            answer.status = status;
            answer.body = std::move(body);
            return answer;
        }
        // Held back until Release().
        static Answer Stalled(std::string body) {
            Answer answer = Body(std::move(body));
            answer.stall = true;
            return answer;
        }
        // The head and the first `sentFirst` bytes of the body go out; the rest is held back until Release().
        static Answer StalledMidBody(std::string body, std::size_t sentFirst) {
            Answer answer = Stalled(std::move(body));
            answer.sentFirst = sentFirst;
            return answer;
        }
        // Content-Length says the whole body; the connection closes after the first `sentFirst` bytes.
        static Answer CutShort(std::string body, std::size_t sentFirst) {
            Answer answer = Body(std::move(body));
            answer.cutShort = true;
            answer.sentFirst = sentFirst;
            return answer;
        }
        // Slow but steady.
        static Answer Trickled(std::string body, int pieces, std::chrono::milliseconds gap) {
            Answer answer = Body(std::move(body));
            answer.pieces = pieces;
            answer.gap = gap;
            return answer;
        }
        static Answer WithoutLength(std::string body) {
            Answer answer = Body(std::move(body));
            answer.noLength = true;
            return answer;
        }
        static Answer Redirect(const std::string& location) {
            Answer answer = Body("", 302);
            answer.headers = "Location: " + location + "\r\n";
            return answer;
        }
    };

    explicit LocalHttpServer(std::map<std::string, Answer> routes, std::chrono::milliseconds limit = 20s)
        : routes_(std::move(routes)), deadline_(std::chrono::steady_clock::now() + limit) {
        listener_ = LoopbackSocket(port_);
        if (::listen(listener_, 16) != 0) {
            ::close(listener_);
            throw std::runtime_error("listen failed");
        }
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        acceptor_.join();
        for (auto& t : connections_)
            t.join();
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Requests that arrived for `path`, whether answered yet or not.
    int Received(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = received_.find(path);
        return it == received_.end() ? 0 : it->second;
    }
    // Stalled requests whose client closed the connection before the answer went out.
    int HungUp() const {
        std::lock_guard lock(mutex_);
        return hungUp_;
    }
    // Stalled answers go out from now on.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

  private:
    bool Over() const { return stopping_ || std::chrono::steady_clock::now() > deadline_; }

    void AcceptLoop() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (Over())
                    return;
            }
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                connections_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // The request head, or empty when the client went away or time ran out first.
    std::string ReadHead(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            {
                std::lock_guard lock(mutex_);
                if (Over())
                    return {};
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return {};
            head.append(buffer, static_cast<std::size_t>(n));
        }
        return head;
    }

    // Holds a stalled answer; false when the client hung up (or the server stops) first.
    bool Hold(int fd) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (changed_.wait_for(lock, 5ms, [this] { return released_ || Over(); }))
                    return released_;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0)
                continue;
            char byte;
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                std::lock_guard lock(mutex_);
                ++hungUp_;
                return false;
            }
        }
    }

    void Serve(int fd) {
        const std::string head = ReadHead(fd);
        // "GET /path HTTP/1.1"
        const std::size_t start = head.find(' ') + 1;
        const std::size_t end = head.find(' ', start);
        if (head.empty() || start == 0 || end == std::string::npos) {
            ::close(fd);
            return;
        }
        const std::string path = head.substr(start, end - start);
        {
            std::lock_guard lock(mutex_);
            ++received_[path];
        }
        static const Answer notFound = Answer::Body("not found", 404);
        auto it = routes_.find(path);
        // By reference: a body may be large.
        const Answer& answer = it != routes_.end() ? it->second : notFound;
        std::string response =
            "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
        if (!answer.noLength)
            response += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n" + answer.headers + "\r\n";
        const std::string_view body(answer.body);
        const std::size_t first = std::min(answer.sentFirst, body.size());
        bool open = true;
        if (answer.stall) {
            if (first > 0)
                open = Send(fd, response) && Send(fd, body.substr(0, first));
            open = open && Hold(fd);
            if (open)
                open = (first > 0 || Send(fd, response)) && Send(fd, body.substr(first));
        } else if (answer.cutShort) {
            open = Send(fd, response) && Send(fd, body.substr(0, first));
        } else {
            open = Send(fd, response);
            const std::size_t piece = body.size() / static_cast<std::size_t>(std::max(answer.pieces, 1)) + 1;
            for (std::size_t at = 0; open && at < body.size(); at += piece) {
                if (at > 0)
                    std::this_thread::sleep_for(answer.gap);
                open = Send(fd, body.substr(at, piece));
            }
        }
        if (open)
            ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    // False when the client went away.
    static bool Send(int fd, std::string_view data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    static std::string Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    const std::map<std::string, Answer> routes_;
    const std::chrono::steady_clock::time_point deadline_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, then joined after it

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::string, int> received_;
    int hungUp_ = 0;
};

}  // namespace nettest
