/*
 * Runs the player through the shell with its three standard streams redirected to files in a new
 * temporary folder. The constructor blocks until the child ends, reads the files back and deletes
 * the folder, so the exit code and both texts are final once the object exists.
 */
#include "app/PlayerProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TestWorld.h"

namespace {

// Single quotes keep every byte but the quote itself, which is closed, escaped and reopened.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // For example, it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ReadAll(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::filesystem::path PlayerProcess::Executable() {
    const char* build = std::getenv("CALLSIM_BUILD_DIR");
    if (!build || !*build)
        throw std::runtime_error("CALLSIM_BUILD_DIR is not set; run the tests through ctest");
    return std::filesystem::path(build) / "callsim";
}

PlayerProcess::PlayerProcess(const std::vector<std::string>& args, const std::string& input,
                             const std::vector<std::string>& environment) {
    const std::filesystem::path dir = TestWorld::NewTempDir("player-run");
    // The unnamed stream closes at the end of this statement, so the input is fully written before
    // the child opens it.
    std::ofstream(dir / "in", std::ios::binary) << input;
    // env takes the NAME=value entries first and then the command; with no entries the child just
    // inherits the environment.
    std::string command = "env";
    for (const std::string& entry : environment)
        command += " " + Quote(entry);
    command += " " + Quote(Executable().string());
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    command += " <" + Quote((dir / "in").string()) + " >" + Quote((dir / "out").string()) + " 2>" +
               Quote((dir / "err").string());
    const int status = std::system(command.c_str());
    // The status is the shell's: -1 means that it could not be started or did not exit normally.
    exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out = ReadAll(dir / "out");
    err = ReadAll(dir / "err");
    // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::vector<std::string> PlayerProcess::Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line break adds no empty line, blank lines in between are kept, and empty text gives
    // no lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
