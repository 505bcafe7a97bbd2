#pragma once
// The debug log: info, warning and error lines fanned out to sinks.
// Usage:
//   engine::Log log;
//   int id = log.AddSink([](engine::LogLevel level, const std::string& text) { ... });
//   log.Info("hello");
// Main-thread object; sinks are called synchronously in the order they were added.
//
// Lines written before the first sink is added (a service that reports a problem while the runtime is still
// being built, such as an unusable preferences store) are held, up to kHeldLines, and handed to that first
// sink when it is added; from then on lines go only to the sinks present.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

    static constexpr std::size_t kHeldLines = 100;

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool sinkAdded_ = false;
    // Held until the first sink is added; empty for good once it is.
    std::vector<std::pair<LogLevel, std::string>> held_;
};

}  // namespace engine
