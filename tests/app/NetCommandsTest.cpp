/*
 * Runs the download commands against a local HTTP server and a port that refuses connections, so
 * no outside network is needed. A download goes on across frames: a test starts some, then steps
 * the world and polls "download status" until no line says running. Only then are the results
 * compared, listed by download number and not by which finished first.
 */
#include "app/NetCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DriverFixture.h"
#include "support/LocalHttpServer.h"

namespace {

using nettest::LocalHttpServer;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using Answer = nettest::LocalHttpServer::Answer;

class NetCommandsTest : public DriverFixture {
  protected:
    NetCommandsTest() { callsim::NetCommands::Register(driver); }

    // Frames until no download is running any more; the status lines then.
    std::vector<std::string> StatusWhenSettled() {
        // Lives outside the condition so that the lines of the last poll are what the caller gets.
        std::vector<std::string> lines;
        const bool settled = nettest::RunUntil([&] { world.rt.Frame(); },
                                               [&] {
                                                   lines = Run("download status\n");
                                                   for (const std::string& line : lines)
                                                       if (line.ends_with(": running"))
                                                           return false;
                                                   return true;
                                               });
        // A mere expectation, so that if the wait gives up the last status is still returned and
        // shown by the caller's comparison.
        EXPECT_TRUE(settled);
        return lines;
    }
};

TEST_F(NetCommandsTest, TellsHowEachDownloadEnded) {
    // The first body is 23 bytes: 11 for the first line, the line break, and 11 for the second. In
    // the status each quote and the line break show as '?'. The 100-byte body is previewed by its
    // first 60 characters and "...", while the byte count stays that of the whole.
    LocalHttpServer server({{"/hello.txt", Answer::Body("hello \"web\"\nsecond line")},
                            {"/long.txt", Answer::Body(std::string(100, 'x'))},
                            {"/missing", Answer::Body("no such file", 404)}});
    nettest::RefusingPort refusing;
    EXPECT_THAT(Run("download status\n"), ElementsAre("> no downloads"));
    // The component logs each download it starts.
    EXPECT_THAT(Run("download get " + server.Url("/hello.txt") + "\n"),
                ElementsAre(StartsWith("[info] Downloading: "), "> download 1 started"));
    Run("download get " + server.Url("/long.txt") + "\n");
    Run("download get " + server.Url("/missing") + "\n");
    Run("download get " + refusing.Url("/gone") + "\n");
    EXPECT_THAT(StatusWhenSettled(),
                ElementsAre("> 1: done, 23 bytes: \"hello ?web??second line\"",
                            "> 2: done, 100 bytes: \"" + std::string(60, 'x') + "...\"",
                            // The app's downloads hand on an error status's body as content.
                            "> 3: done, 12 bytes: \"no such file\"", StartsWith("> 4: failed: ")));
}

TEST_F(NetCommandsTest, KeepsTheLastDownloadsAndRefusesBadUse) {
    nettest::RefusingPort refusing;
    // Two more than are kept, so downloads 1 and 2 drop out and the oldest line is number 3.
    // Numbers are not given out again.
    for (std::size_t i = 0; i < callsim::NetCommands::kMaxKept + 2; ++i)
        Run("download get " + refusing.Url("/x") + "\n");
    const std::vector<std::string> lines = StatusWhenSettled();
    ASSERT_EQ(lines.size(), callsim::NetCommands::kMaxKept);
    EXPECT_THAT(lines.front(), StartsWith("> 3: failed: "));
    for (const std::string& line : {std::string("download"), std::string("download get"),
                                    std::string("download put x"), std::string("download status now")}) {
        SCOPED_TRACE(line);
        EXPECT_THAT(Run(line + "\n"), ElementsAre(StartsWith("> error: download: ")));
    }
}

}  // namespace
