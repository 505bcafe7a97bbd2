#include "engine/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Log;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::Pair;

using Lines = std::vector<std::pair<LogLevel, std::string>>;

// A service that logs while the runtime is still being built, before anyone listens, must still be heard.
TEST(Log, LinesWrittenBeforeTheFirstSinkReachItAndNoLaterOne) {
    Log log;
    log.Error("store cannot be used");
    log.Info("started");
    Lines first;
    const int firstId =
        log.AddSink([&first](LogLevel level, const std::string& text) { first.emplace_back(level, text); });
    EXPECT_THAT(first,
                ElementsAre(Pair(LogLevel::Error, "store cannot be used"), Pair(LogLevel::Info, "started")));

    Lines second;
    const int id =
        log.AddSink([&second](LogLevel level, const std::string& text) { second.emplace_back(level, text); });
    log.Warning("later");
    EXPECT_THAT(second, ElementsAre(Pair(LogLevel::Warning, "later")));
    EXPECT_EQ(first.size(), 3u);

    // Once a sink has been added, lines written while none is attached are not held for the next one.
    log.RemoveSink(id);
    log.RemoveSink(firstId);
    log.Info("unheard");
    Lines third;
    log.AddSink([&third](LogLevel level, const std::string& text) { third.emplace_back(level, text); });
    EXPECT_TRUE(third.empty());
}

TEST(Log, HoldsOnlySoManyLinesForTheFirstSink) {
    Log log;
    for (size_t i = 0; i < Log::kHeldLines + 10; ++i) {
        log.Info("line " + std::to_string(i));
    }
    Lines first;
    log.AddSink([&first](LogLevel level, const std::string& text) { first.emplace_back(level, text); });
    ASSERT_EQ(first.size(), Log::kHeldLines);
    EXPECT_EQ(first.front().second, "line 0");
    EXPECT_EQ(first.back().second, "line " + std::to_string(Log::kHeldLines - 1));
}

}  // namespace
