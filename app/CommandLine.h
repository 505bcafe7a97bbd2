#pragma once
// The player's command line: "--name VALUE" or "--name=VALUE" options, no positional arguments.
// Usage:
//   PlayerOptions options = CommandLine::Parse({"--headless", "--scene", "Main"});
//   std::cout << CommandLine::OptionsHelp();
// Parse throws engine::ArgumentError with a one-line message for anything it does not accept; the last of a
// repeated option wins.

#include <string>
#include <string_view>
#include <vector>

#include "app/PlayerOptions.h"

namespace callsim {

class CommandLine {
  public:
    static PlayerOptions Parse(const std::vector<std::string>& args);
    // The option list for --help, one option a line.
    static std::string OptionsHelp();
};

}  // namespace callsim
