#pragma once
// The player executable: reads the command line, sets up a runtime (every type registered, the start-up
// hooks run), loads the first scene and hands the frames to the driver (--headless) or to a window
// (WindowLoop). docs/player.md has the options and commands.
// Exit codes: 0 after "quit", the end of input or the window's closing, 1 when the first scene cannot be
// loaded or no window can be opened, 2 for a bad command line.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace callsim {

class Player {
  public:
    static int Main(int argc, char** argv);

    // One whole run. `args` leave out the program name; `executableDir` is where the default Resources folder
    // is.
    static int Run(const std::vector<std::string>& args, const std::filesystem::path& executableDir,
                   std::istream& in, std::ostream& out, std::ostream& err);

    // $XDG_DATA_HOME/callsim when that is an absolute path, else ~/.local/share/callsim; empty when there is
    // no home folder either.
    static std::filesystem::path DefaultDataDir();
};

}  // namespace callsim
