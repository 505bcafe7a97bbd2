#pragma once
// Runs the built player (build/callsim, found through CALLSIM_BUILD_DIR) as a child process with the given
// arguments and standard input, and keeps what it printed and its exit code.
// Usage:
//   PlayerProcess run({"--headless", "--data-dir", dir}, "frames 3\ndump\n");
//   EXPECT_EQ(run.exitCode, 0);
//   EXPECT_THAT(run.StdoutLines(), Contains("> scene Main, 4 objects"));

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class PlayerProcess {
  public:
    // `environment` entries ("NAME=value") are added to the child's environment.
    PlayerProcess(const std::vector<std::string>& args, const std::string& input = "",
                  const std::vector<std::string>& environment = {});

    static std::filesystem::path Executable();

    std::vector<std::string> StdoutLines() const { return Lines(out); }
    std::vector<std::string> StderrLines() const { return Lines(err); }

    int exitCode = -1;
    std::string out;
    std::string err;

  private:
    static std::vector<std::string> Lines(const std::string& text);
};
