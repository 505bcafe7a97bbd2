/*
 * Runs text commands against an engine runtime and writes replies and log lines to one stream. Run
 * reads a line, Execute splits it with Tokenize, finds the command by its first word and calls its
 * handler, and the handler answers through Reply. The built-in commands go through the same
 * AddCommand as those added from outside, so they can be replaced. A standard exception from a
 * handler stops at Execute, which counts it and prints an error line. The command map, the quit
 * flag and the error count are the state these calls share.
 */
#include "app/Driver.h"

#include <cxxabi.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <typeindex>

#include "app/HelpText.h"
#include "app/TimeText.h"
#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

namespace callsim {

namespace {

using engine::ArgumentError;

// typeid on the reference gives the component's real class rather than Component, which both the
// lookup and the fallback rely on.
std::string TypeName(const engine::TypeRegistry& types, const engine::Component& component) {
    if (const engine::TypeInfo* info = types.Find(std::type_index(typeid(component))))
        return info->fullName;
    // Components added in code need not be registered; their C++ name still tells what they are.
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer releases it with std::free. If
    // demangling fails, the raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(component).name();
}

std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

// Objects hidden from the hierarchy are left out of the tree, with everything under them.
bool IsListed(const engine::SceneObject& object) {
    return !engine::HasFlag(object.GetHideFlags(), engine::HideFlags::HideInHierarchy);
}

// Counts by the same rule DumpObject prints by: a hidden object ends its branch. The number in the
// dump's heading thus matches the object lines that follow.
std::size_t CountSubtree(const engine::SceneObject& object) {
    if (!IsListed(object))
        return 0;
    std::size_t count = 1;
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        count += CountSubtree(t.GetChild(i)->GetSceneObject());
    return count;
}

}  // namespace

Driver::Driver(engine::Runtime& runtime, std::ostream& out) : runtime_(runtime), out_(out) {
    // Sharing out_ with Reply keeps log lines and replies in the order they happen. The id is kept
    // for the destructor: a sink left behind would write through a destroyed driver.
    sinkId_ = runtime_.GetLog().AddSink([this](engine::LogLevel level, const std::string& text) {
        out_ << engine::Log::Format(level, text) << '\n';
    });
    AddBuiltinCommands();
}

Driver::~Driver() {
    runtime_.GetLog().RemoveSink(sinkId_);
}

void Driver::AddCommand(std::string name, std::string usage, std::string help, Handler handler) {
    commands_[std::move(name)] = Command{std::move(usage), std::move(help), std::move(handler)};
}

void Driver::AddDumpDetail(std::unique_ptr<DumpDetail> detail) {
    dumpDetails_.push_back(std::move(detail));
}

void Driver::AddBuiltinCommands() {
    AddCommand("frames", "frames N", "run N frames", [this](const Args& args) {
        ExpectArgs(args, 1);
        const std::int64_t count = ParseCount(args[0], engine::limits::kDriverFrames);
        RunFrames(count);
        ReplyProgress(count);
    });
    AddCommand("seconds", "seconds S", "run frames until S more seconds of game time have passed",
               [this](const Args& args) {
                   ExpectArgs(args, 1);
                   const double seconds = ParseSeconds(args[0]);
                   // The same rule as the test fixture: the last frame may end a little past the mark, never
                   // short of it (the small slack absorbs rounding of sums of frame times).
                   engine::Time& time = runtime_.GetTime();
                   // With frames of 0.25 s, "seconds 0.6" runs three and ends 0.15 s past the
                   // mark. At 1/60 s, sixty added frame times can come to a hair under 1; without
                   // the 1e-9 a 61st frame would run. "seconds 0" runs none, as the mark then lies
                   // just behind the present time.
                   const double until = time.UnscaledTime() + seconds - 1e-9;
                   std::int64_t count = 0;
                   while (time.UnscaledTime() < until) {
                       RunFrames(1);
                       ++count;
                   }
                   ReplyProgress(count);
               });
    AddCommand("focus", "focus true|false", "send the app's focus notification", [this](const Args& args) {
        ExpectArgs(args, 1);
        const bool focused = ParseBool(args[0]);
        runtime_.NotifyFocus(focused);
        Reply(std::string("focus ") + (focused ? "true" : "false"));
    });
    AddCommand("pause", "pause true|false", "send the app's pause notification", [this](const Args& args) {
        ExpectArgs(args, 1);
        const bool paused = ParseBool(args[0]);
        runtime_.NotifyPause(paused);
        Reply(std::string("pause ") + (paused ? "true" : "false"));
    });
    AddCommand(
        "clock", "clock [TIME]", "print the wall clock; with TIME (2026-01-01T09:30:00Z) set it first",
        [this](const Args& args) {
            if (args.size() > 1) {
                throw ArgumentError("expects at most one argument, got " + std::to_string(args.size()));
            }
            engine::Clock& clock = runtime_.GetClock();
            if (!args.empty()) {
                // Checked before either setter runs, so a bad text leaves both the clock and the
                // offset alone.
                const auto time = TimeText::Parse(args[0]);
                if (!time)
                    throw ArgumentError(
                        "'" + engine::Excerpt(args[0]) +
                        "' is not a time like 2026-01-01T09:30:00Z from the years 1900 to 2199");
                clock.SetManual(time->utc);
                clock.SetUtcOffset(time->offset);
            }
            Reply("clock " + TimeText::Format(clock.NowUtc()) + ", local offset " +
                  TimeText::FormatOffset(clock.UtcOffset()) + (clock.IsManual() ? "" : ", system clock"));
        });
    AddCommand("dump", "dump", "print the scene tree, one object a line", [this](const Args& args) {
        ExpectArgs(args, 0);
        Dump();
    });
    AddCommand("help", "help", "list the commands", [this](const Args& args) {
        ExpectArgs(args, 0);
        // Each reply starts with "> ".
        for (const std::string& line : HelpLines(HelpText::kWidth - 2))
            Reply(line);
    });
    AddCommand("quit", "quit", "stop (the end of input does too)", [this](const Args& args) {
        ExpectArgs(args, 0);
        // Execute still finishes this command and then returns false; Run stops before it reads
        // another line.
        quit_ = true;
        Reply("quit");
    });
}

// Errors take two paths. The inner try knows the command, so its messages name it, and an
// ArgumentError adds the usage; the outer one catches what fails earlier, such as an unclosed
// quote in Tokenize. Both count the error and go on, so one bad line does not end a script.
bool Driver::Execute(std::string_view line) {
    if (quit_)
        return false;
    std::string name;
    try {
        Args words = Tokenize(line);
        if (words.empty())
            return true;
        name = words.front();
        const auto it = commands_.find(name);
        if (it == commands_.end()) {
            ++errors_;
            Reply("error: unknown command '" + engine::Excerpt(name) + "' (help lists the commands)");
            return true;
        }
        words.erase(words.begin());
        // Copied: a handler may replace commands, its own among them.
        const Command command = it->second;
        try {
            command.handler(words);
        } catch (const ArgumentError& e) {
            ++errors_;
            Reply("error: " + name + ": " + e.what() + " (usage: " + command.usage + ")");
        } catch (const std::exception& e) {
            ++errors_;
            Reply("error: " + name + ": " + engine::DescribeError(e));
        }
    } catch (const std::exception& e) {
        ++errors_;
        Reply(std::string("error: ") + e.what());
    }
    return !quit_;
}

namespace {

// One line of `in` (without its end) into `line`, holding at most `max` bytes; false at the end of input.
// `tooLong` is set when the line went on past `max`: it is then read no further.
bool ReadLine(std::istream& in, std::string& line, std::size_t max, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        // Reading the buffer directly lets the length be checked byte by byte; std::getline would
        // first take in the whole line, however long. A stream without a buffer counts as ended.
        const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts as a line; the next call then finds the
            // end at once and returns false.
            return !line.empty();
        }
        if (c == '\n')
            return true;
        // Tested after the newline, so a line of exactly max bytes passes; one more byte makes it
        // too long.
        if (line.size() == max) {
            tooLong = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

void Driver::Run(std::istream& in) {
    std::string line;
    bool tooLong = false;
    // quit_ is tested first: after "quit" no further read is tried, which could wait on a
    // terminal.
    while (!quit_ && ReadLine(in, line, engine::limits::kDriverLineBytes, tooLong)) {
        if (tooLong) {
            // No command is that long: the input is not a script (a device, a binary), so none of it is run.
            ++errors_;
            Reply("error: a line is longer than " + std::to_string(engine::limits::kDriverLineBytes) +
                  " bytes ('" + engine::Excerpt(line) + "'); the rest of the input is not read");
            out_.flush();
            return;
        }
        Execute(line);
        // Someone may be reading along (a pipe, a terminal): each command's output reaches them at once.
        out_.flush();
    }
}

void Driver::Reply(std::string_view text) {
    out_ << "> " << text << '\n';
}

std::vector<std::string> Driver::HelpLines(std::size_t width) const {
    HelpText help;
    for (const auto& [name, command] : commands_)
        help.Add(command.usage, command.help);
    return help.Lines(width);
}

void Driver::RunFrames(std::int64_t count) {
    const double frameTime = runtime_.Options().frameTime;
    // The clock moves in whole ticks, so the frame time is rounded once up front: with nanosecond
    // ticks, 1/60 s becomes 16666667 ns.
    const auto step =
        std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(frameTime));
    for (std::int64_t i = 0; i < count; ++i) {
        // The clock moves before the frame, so code in the frame sees the new wall time. IsManual
        // is asked again each time round, so a change of mode during a frame takes effect with the
        // next one.
        if (runtime_.GetClock().IsManual())
            runtime_.GetClock().Advance(step);
        runtime_.Frame();
    }
}

void Driver::ReplyProgress(std::int64_t framesRun) {
    std::ostringstream text;
    text << "ran " << framesRun << (framesRun == 1 ? " frame" : " frames") << ": frame "
         << runtime_.GetTime().FrameCount() << ", time " << runtime_.GetTime().UnscaledTime() << " s";
    Reply(text.str());
}

void Driver::Dump() {
    // Comes before the first Describe, so a detail can gather what it needs once for the whole
    // tree.
    for (const auto& detail : dumpDetails_)
        detail->BeginDump();
    std::size_t count = 0;
    for (const engine::SceneObject* root : runtime_.Roots())
        count += CountSubtree(*root);
    Reply("scene " + runtime_.SceneName() + ", " + std::to_string(count) +
          (count == 1 ? " object" : " objects"));
    for (const engine::SceneObject* root : runtime_.Roots())
        DumpObject(*root, 0);
}

void Driver::DumpObject(const engine::SceneObject& object, int depth) {
    if (!IsListed(object))
        return;
    Reply(std::string(static_cast<std::size_t>(depth) * 2, ' ') + Describe(object));
    const engine::Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        DumpObject(t.GetChild(i)->GetSceneObject(), depth + 1);
}

// "Name [active, kept] TypeA, TypeB (disabled)": the object's own flag, whether an inactive ancestor hides
// it, whether it is kept across scene loads, then its components other than the transform. Dump details add
// their words to the brackets and to the components' parentheses.
std::string Driver::Describe(const engine::SceneObject& object) {
    std::vector<std::string> flags{object.IsActiveSelf() ? "active" : "inactive"};
    // Said only when the object's own flag is on; one that is switched off itself already reads
    // "inactive".
    if (object.IsActiveSelf() && !object.IsActiveInHierarchy())
        flags.emplace_back("under an inactive parent");
    if (object.IsKeptAcrossLoads())
        flags.emplace_back("kept");
    for (const auto& detail : dumpDetails_)
        detail->AddFlags(object, flags);
    std::string text = object.GetName() + " [" + Join(flags) + "]";
    // A blank goes before the first component and a comma before later ones. It changes only after
    // a component is printed, so skipping the transform leaves no stray comma: "Cam [active] Lens,
    // Flare".
    const char* separator = " ";
    for (const auto& component : object.Components()) {
        if (!component->IsAlive() || component.get() == &object.GetTransform())
            continue;
        text += separator + TypeName(runtime_.Types(), *component);
        std::vector<std::string> details;
        if (!component->IsEnabled())
            details.emplace_back("disabled");
        for (const auto& detail : dumpDetails_)
            detail->AddDetails(*component, details);
        if (!details.empty())
            text += " (" + Join(details) + ")";
        separator = ", ";
    }
    return text;
}

// A small state machine: inWord says a word has begun, even an empty one, and quoted says blanks
// and '#' are plain text. Quotes may open in mid-word: a"b c"d is the single word ab cd, and "" is
// an empty word. There is no escape character, so a word cannot contain a double quote.
Driver::Args Driver::Tokenize(std::string_view line) {
    Args words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == '#') {
            // Leaves the loop, not the function, so a word right before the '#' is still stored:
            // "frames 5#x" gives "frames" and "5".
            break;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            // exchange hands the word over and leaves an empty one for the next. Further blanks
            // add nothing, since inWord is already false. Taking '\r' as a blank lets lines that
            // end in CR LF work.
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        throw ArgumentError("unclosed quote");
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

void Driver::ExpectArgs(const Args& args, std::size_t count) {
    if (args.size() == count)
        return;
    const std::string expected = count == 0   ? "no arguments"
                                 : count == 1 ? "one argument"
                                              : std::to_string(count) + " arguments";
    throw ArgumentError("expects " + expected + ", got " + std::to_string(args.size()));
}

std::int64_t Driver::ParseCount(const std::string& text, std::int64_t max) {
    std::int64_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too big for 64 bits fails here as not whole, while one that parses but passes max
    // gets the message below. With a max of 100, "100" is returned and "101" refused.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) {
        throw ArgumentError("'" + engine::Excerpt(text) + "' is not a whole number of 0 or more");
    }
    if (value > max)
        throw ArgumentError(text + " is more than " + std::to_string(max) + ", the most one command takes");
    return value;
}

double Driver::ParseSeconds(const std::string& text) {
    double value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts exponents, so "1e3" is 1000 seconds, but also "inf" and "nan", which
    // isfinite refuses.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < 0) {
        throw ArgumentError("'" + engine::Excerpt(text) + "' is not a number of seconds of 0 or more");
    }
    if (value > engine::limits::kDriverSeconds) {
        throw ArgumentError(text + " is more than " +
                            std::to_string(std::llround(engine::limits::kDriverSeconds)) +
                            " seconds, the most one command takes");
    }
    return value;
}

// Exact words only, so "True" or "1" is an error rather than a silent false.
bool Driver::ParseBool(const std::string& text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    throw ArgumentError("'" + engine::Excerpt(text) + "' is neither true nor false");
}

}  // namespace callsim
