#pragma once
// The debug log: info, warning and error lines fanned out to sinks.
// Usage:
//   engine::Log log;
//   int id = log.AddSink([](engine::LogLevel level, const std::string& text) { ... });
//   log.Info("hello");
// Main-thread object; sinks are called synchronously in the order they were added.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    int AddSink(Sink sink);
    void RemoveSink(int id);

    // "[info] TEXT" and the like: the player's console form.
    static std::string Format(LogLevel level, std::string_view text);

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

}  // namespace engine
