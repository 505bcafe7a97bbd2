/*
 * Turns the argument words into a PlayerOptions and prints the matching help, both from one table.
 * A row holds an option's names, its help text and an apply function that stores the value. Parse
 * walks the words in order, finds the row, works out whether a value belongs to it and calls
 * apply; OptionsHelp walks the same rows. A new option is therefore one more row, with no change
 * to the parser. On an error the partly filled result is lost with the exception.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "app/HelpText.h"
#include "app/TimeText.h"
#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"

namespace callsim {

namespace {

using engine::ArgumentError;

struct Option {
    std::string valueName;  // empty: a flag without a value
    std::string shortName;  // "-h": the same option in one letter; empty when it has none
    std::string help;
    // Called with an empty string for a flag. An option with a value checks the text before
    // storing it and throws ArgumentError on a bad one.
    std::function<void(PlayerOptions&, const std::string&)> apply;
};

// Whole-text number parsing: "12x", " 12" and "" are refused.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    if (text.empty())
        return false;
    // from_chars skips no blanks and stops at the first character it cannot use, so the end check
    // is what refuses "12x", read as 12 with "x" left over. A number too big for T comes back as
    // an error in ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// An empty value can arrive as "--script=", which Parse passes on as given; it is refused here,
// under the option's own name.
std::filesystem::path RequirePath(const std::string& option, const std::string& value) {
    if (value.empty())
        throw ArgumentError("option '" + option + "' needs a non-empty folder or file name");
    return value;
}

// In the order --help lists them.
const std::vector<std::pair<std::string, Option>>& Options() {
    // Built on the first call and kept from then on, so the iterators and references Parse takes
    // into it stay valid. A map would sort the rows and lose their order.
    static const std::vector<std::pair<std::string, Option>> options = {
        {"--headless",
         {"", "", "run without window or sound, reading driver commands",
          [](PlayerOptions& o, const std::string&) { o.headless = true; }}},
        {"--script",
         {"FILE", "", "read driver commands from FILE (default: standard input)",
          [](PlayerOptions& o, const std::string& v) { o.script = RequirePath("--script", v); }}},
        {"--scene",
         {"NAME", "", "the first scene, Resources/Scenes/NAME.scene.json (default: Main)",
          [](PlayerOptions& o, const std::string& v) {
              if (v.empty())
                  throw ArgumentError("option '--scene' needs a scene name");
              o.scene = v;
          }}},
        {"--resources",
         {"DIR", "", "the resources folder (default: Resources next to the executable)",
          [](PlayerOptions& o, const std::string& v) { o.resourcesDir = RequirePath("--resources", v); }}},
        {"--data-dir",
         {"DIR", "",
          "the data folder of the preferences store (default: $XDG_DATA_HOME/callsim, else "
          "~/.local/share/callsim)",
          [](PlayerOptions& o, const std::string& v) { o.dataDir = RequirePath("--data-dir", v); }}},
        {"--frame-time",
         {"S", "", "seconds each headless frame advances (default: 1/60)",
          [](PlayerOptions& o, const std::string& v) {
              double seconds = 0;
              // from_chars also reads "inf" and "nan", hence the isfinite test. A frame time of
              // zero would not move game time on, and the driver's "seconds" command waits for it
              // to pass.
              if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || seconds <= 0) {
                  throw ArgumentError("option '--frame-time' needs a positive number of seconds, not '" + v +
                                      "'");
              }
              o.frameTime = seconds;
          }}},
        {"--seed",
         {"N", "", "seed the random source with N (0 to 4294967295) for repeatable runs",
          [](PlayerOptions& o, const std::string& v) {
              std::uint32_t seed = 0;
              // The unsigned 32-bit type sets the range: "-1" does not parse and 4294967296 is out
              // of range.
              if (!ParseNumber(v, seed)) {
                  throw ArgumentError("option '--seed' needs a whole number from 0 to 4294967295, not '" + v +
                                      "'");
              }
              o.seed = seed;
          }}},
        {"--clock",
         {"TIME", "", "start the wall clock at TIME, e.g. 2026-01-01T09:30:00Z, and move it only with frames",
          [](PlayerOptions& o, const std::string& v) {
              const auto time = TimeText::Parse(v);
              if (!time) {
                  throw ArgumentError(
                      "option '--clock' needs a UTC time like 2026-01-01T09:30:00Z from the "
                      "years 1900 to 2199, not '" +
                      engine::Excerpt(v) + "'");
              }
              o.clock = time->utc;
              o.utcOffset = time->offset;
          }}},
        {"--version",
         {"", "", "print the player's version and exit",
          [](PlayerOptions& o, const std::string&) { o.version = true; }}},
        {"--help",
         {"", "-h", "print this help and exit", [](PlayerOptions& o, const std::string&) { o.help = true; }}},
    };
    return options;
}

}  // namespace

PlayerOptions CommandLine::Parse(const std::vector<std::string>& args) {
    PlayerOptions result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The test for an empty shortName matters: without it an empty argument would match the
        // first row, which has no short form, and turn on --headless.
        const auto shortForm = std::find_if(Options().begin(), Options().end(), [&](const auto& entry) {
            return !entry.second.shortName.empty() && entry.second.shortName == arg;
        });
        if (shortForm != Options().end()) {
            shortForm->second.apply(result, "");
            continue;
        }
        if (!arg.starts_with("--"))
            throw ArgumentError("unexpected argument '" + arg + "'");
        // Splits at the first '=', so "--scene=a=b" is the option "--scene" with the value "a=b".
        // Without a '=' the name is the whole argument, as substr with npos takes everything.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto it = std::find_if(Options().begin(), Options().end(),
                                     [&](const auto& entry) { return entry.first == name; });
        if (it == Options().end())
            throw ArgumentError("unknown option '" + name + "'");
        const Option& option = it->second;
        std::string value;
        if (option.valueName.empty()) {
            if (equals != std::string::npos)
                throw ArgumentError("option '" + name + "' takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
            // A following option is never taken as a value: "--script --headless" is a missing value.
            value = args[++i];
        } else {
            throw ArgumentError("option '" + name + "' needs a value (" + option.valueName + ")");
        }
        // Only a leading "--" marks the next word as an option, so "--frame-time -5" arrives here
        // with "-5" and fails the option's own check.
        option.apply(result, value);
    }
    return result;
}

std::string CommandLine::OptionsHelp() {
    HelpText help;
    for (const auto& [name, option] : Options()) {
        // Gives "-h, --help" for a row with a short name and, with the line below, "--script FILE"
        // for one with a value.
        const std::string term = (option.shortName.empty() ? "" : option.shortName + ", ") + name;
        help.Add(term + (option.valueName.empty() ? "" : " " + option.valueName), option.help);
    }
    std::string text;
    for (const std::string& line : help.Lines())
        text += line + "\n";
    return text;
}

}  // namespace callsim
