#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
    const std::string line(text);
    if (!sinkAdded_) {
        if (held_.size() < kHeldLines) {
            held_.emplace_back(level, line);
        }
        return;
    }
    // Copy: a sink may add or remove sinks while we write.
    const auto sinks = sinks_;
    for (const auto& entry : sinks) {
        entry.sink(level, line);
    }
}

int Log::AddSink(Sink sink) {
    const int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    if (!sinkAdded_) {
        sinkAdded_ = true;
        // Copies: the sink may add sinks (or write lines) while it is handed the held ones.
        const Sink first = sinks_.back().sink;
        const auto held = std::move(held_);
        held_ = {};
        for (const auto& [level, line] : held) {
            first(level, line);
        }
    }
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

std::string Log::Format(LogLevel level, std::string_view text) {
    const char* tag = level == LogLevel::Info      ? "[info] "
                      : level == LogLevel::Warning ? "[warning] "
                                                   : "[error] ";
    return tag + std::string(text);
}

}  // namespace engine
