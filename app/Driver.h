#pragma once
// The headless driver: runs text commands, one a line, against a runtime, and prints the debug log and its
// own replies to one stream: log lines as "[info] TEXT" (engine::Log::Format), replies as "> TEXT".
// A command that is bad or cannot be done prints one "> error: ..." line and the driver goes on.
// A handler gets the words after the command name and reports failure by throwing: engine::ArgumentError for
// bad arguments (printed with the command's usage), any other exception for a command that cannot be done.
// Frames run only when a command asks for them. With a manual wall clock each frame also moves the clock on
// by the frame time, so the wall clock and game time stay in step.
// Main-thread object; the runtime must outlive it.
//
// Usage:
//   Driver driver(runtime, std::cout);        // from here on every debug-log line is printed
//   driver.AddCommand("say", "say TEXT", "log TEXT", [&](const Driver::Args& args) { ... });
//   driver.Run(std::cin);                     // until "quit" or the end of input

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class Runtime;
class SceneObject;
}  // namespace engine

namespace callsim {

class Driver {
  public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(const Args& args)>;

    // Adds to what "dump" prints. BeginDump runs once before each dump; then each object may add words to
    // the brackets of its line ("visible") and each component words after its name, in parentheses
    // ("text \"Hi\"").
    class DumpDetail {
      public:
        virtual ~DumpDetail() = default;
        virtual void BeginDump() {}
        virtual void AddFlags(const engine::SceneObject& object, std::vector<std::string>& flags) = 0;
        virtual void AddDetails(const engine::Component& component, std::vector<std::string>& details) = 0;
    };

    Driver(engine::Runtime& runtime, std::ostream& out);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Adds a command, or replaces the one of that name. `usage` is its synopsis ("frames N"), `help` one
    // line.
    void AddCommand(std::string name, std::string usage, std::string help, Handler handler);
    bool HasCommand(std::string_view name) const { return commands_.contains(name); }
    // Details are asked in the order they were added.
    void AddDumpDetail(std::unique_ptr<DumpDetail> detail);

    // Runs one line (blank and comment-only lines do nothing). False once "quit" has run.
    bool Execute(std::string_view line);
    // Runs lines from `in` until "quit" or the end of input.
    void Run(std::istream& in);

    // Prints "> text".
    void Reply(std::string_view text);
    // "  usage  help" per command, sorted by name and wrapped to `width` (HelpText): what "help" and --help
    // print.
    std::vector<std::string> HelpLines(std::size_t width = 100) const;
    // Commands that printed "> error: ..." so far.
    int ErrorCount() const { return errors_; }
    engine::Runtime& GetRuntime() const { return runtime_; }

    // Runs `count` frames of the runtime's frame time.
    void RunFrames(std::int64_t count);

    // Words of a line: blanks separate them, "double quotes" keep blanks inside one word, and '#' outside
    // quotes starts a comment. ArgumentError for an unclosed quote.
    static Args Tokenize(std::string_view line);
    // Argument helpers for handlers; each throws ArgumentError naming what it expected.
    static void ExpectArgs(const Args& args, std::size_t count);
    // At most `max`: a count past it is refused rather than run for days.
    static std::int64_t ParseCount(const std::string& text, std::int64_t max = INT64_MAX);
    static double ParseSeconds(const std::string& text);
    static bool ParseBool(const std::string& text);

  private:
    struct Command {
        std::string usage;
        std::string help;
        Handler handler;
    };

    void AddBuiltinCommands();
    void ReplyProgress(std::int64_t framesRun);
    void Dump();
    void DumpObject(const engine::SceneObject& object, int depth);
    std::string Describe(const engine::SceneObject& object);

    engine::Runtime& runtime_;
    std::ostream& out_;
    int sinkId_ = 0;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::unique_ptr<DumpDetail>> dumpDetails_;
    int errors_ = 0;
    bool quit_ = false;
};

}  // namespace callsim
