#pragma once
// A log of its own whose lines a test reads back, for code that takes a log rather than a whole runtime.

#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

struct CapturedLog {
    CapturedLog() {
        log.AddSink(
            [this](engine::LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    engine::Log log;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};
