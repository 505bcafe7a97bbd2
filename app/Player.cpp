#include "app/Player.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AdCommands.h"
#include "app/Backends.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "app/MonkeyCommands.h"
#include "app/NetCommands.h"
#include "app/PrefsCommands.h"
#include "app/RegisterAllTypes.h"
#include "app/ScreenCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/TextCommands.h"
#include "app/UiCommands.h"
#include "app/WindowLoop.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"
#include "tsdk/ads/InstallStartupHooks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <sstream>

#include "engine/backend/web/BrowserLoop.h"
#endif

namespace callsim {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsageHint =
    "Usage: callsim [options]; 'callsim --help' lists the options and commands.";

// The driver commands beyond the built-in ones; --help lists the same set.
void AddCommands(Driver& driver) {
    UiCommands::Register(driver);
    AddAdCommands(driver);
    ScreenshotCommand::Register(driver);
    ScreenCommand::Register(driver);
    MonkeyCommands::Register(driver);
    PrefsCommands::Register(driver);
    TextCommands::Register(driver);
    NetCommands::Register(driver);
}

void WriteHelp(std::ostream& out) {
    out << "Usage: callsim [options]\n"
           "Runs the call-simulation app. Headless, it loads the first scene and then runs driver commands,\n"
           "one a line, from --script FILE or standard input; no frame runs until a command asks for one.\n"
           "Without --headless it opens a window and runs in real time until the window is closed.\n\n"
           "Options:\n"
        << CommandLine::OptionsHelp()
        << "\nDriver commands ('#' starts a comment; \"double quotes\" keep blanks in one word):\n";
    // The list comes from a real driver, so commands added to it show up here too.
    engine::Runtime runtime(engine::RuntimeOptions{.resourcesDir = {}, .dataDir = {}});
    Driver driver(runtime, out);
    AddCommands(driver);
    for (const std::string& line : driver.HelpLines())
        out << line << '\n';
    out << "\nDebug-log lines print as \"[info] TEXT\", \"[warning] TEXT\" or \"[error] TEXT\";\n"
           "the driver's replies start with \"> \"; a command that fails prints one \"> error: ...\" line.\n"
           "Exit codes: 0 done, 1 the first scene could not be loaded or no window could be opened,\n"
           "2 bad command line.\n";
}

// The names --scene takes: the scene files directly in the resources' Scenes folder, sorted. At most
// kListedScenes are named, so a huge folder cannot flood the error line.
constexpr std::size_t kListedScenes = 50;

std::vector<std::string> SceneNames(const fs::path& resourcesDir) {
    constexpr std::string_view suffix = ".scene.json";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(resourcesDir / "Scenes", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() > suffix.size() && file.ends_with(suffix) && it->is_regular_file(ec))
            names.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kListedScenes; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kListedScenes)
        text += " and " + std::to_string(names.size() - kListedScenes) + " more";
    return text;
}

// Why the scene is not there, for the one error line: a missing file, or a file that did not load (the
// runtime has already logged why).
std::string SceneProblem(const std::string& scene, const fs::path& resourcesDir) {
    if (!engine::Resources::IsSafePath(scene)) {
        return "no scene '" + scene + "': a scene name is a path inside " +
               (resourcesDir / "Scenes").string();
    }
    const fs::path file = resourcesDir / "Scenes" / (scene + ".scene.json");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        const std::vector<std::string> scenes = SceneNames(resourcesDir);
        return "no scene '" + scene + "': there is no " + file.string() +
               (scenes.empty() ? "; the folder holds no scenes" : "; the scenes are " + Joined(scenes));
    }
    return "scene '" + scene + "' could not be loaded from " + file.string();
}

// What both modes do before the first scene: every type registered, the seed and the clock as asked.
void Prepare(engine::Runtime& runtime, const PlayerOptions& options) {
    RegisterAllTypes(runtime.Types());
    if (options.seed)
        runtime.GetRandom().Seed(*options.seed);
    if (options.clock) {
        runtime.GetClock().SetManual(*options.clock);
        runtime.GetClock().SetUtcOffset(options.utcOffset);
    }
}

// Runs the start-up hooks and loads the first scene; false (after one error line) when it cannot be loaded.
bool StartFirstScene(engine::Runtime& runtime, const PlayerOptions& options, const fs::path& resourcesDir,
                     std::ostream& out, std::ostream& err) {
    // The ads manager is made by a start-up hook, so it is there before the scene's creation steps.
    TSDK::Ads::InstallStartupHooks(runtime);
    runtime.RunStartupHooks();
    try {
        runtime.LoadScene(options.scene);
    } catch (const engine::MissingResourceError&) {
        out.flush();
        err << "callsim: error: " << SceneProblem(options.scene, resourcesDir) << '\n';
        return false;
    } catch (const std::exception& e) {
        out.flush();
        err << "callsim: error: scene '" << options.scene
            << "' could not be loaded: " << engine::DescribeError(e) << '\n';
        return false;
    }
    out.flush();
    return true;
}

// The scene ends while the log still prints, so what its destroy steps log is seen too.
void EndScene(engine::Runtime& runtime, std::ostream& out) {
    const auto roots = runtime.Roots();
    for (engine::SceneObject* root : roots) {
        if (root->IsAlive())
            runtime.DestroyNow(*root);
    }
    out.flush();
}

engine::RuntimeOptions MakeRuntimeOptions(const PlayerOptions& options, const fs::path& resourcesDir,
                                          const fs::path& dataDir) {
    return engine::RuntimeOptions{
        .resourcesDir = resourcesDir, .dataDir = dataDir, .frameTime = options.frameTime};
}

int RunHeadless(const PlayerOptions& options, const fs::path& resourcesDir, const fs::path& dataDir,
                std::istream& commands, std::ostream& out, std::ostream& err) {
    engine::Runtime runtime(MakeRuntimeOptions(options, resourcesDir, dataDir));
    // From here on every debug-log line is printed, the start-up hooks' and the scene's creation steps' too.
    Driver driver(runtime, out);
    AddCommands(driver);
    Prepare(runtime, options);
    if (!StartFirstScene(runtime, options, resourcesDir, out, err))
        return 1;
    driver.Run(commands);
    EndScene(runtime, out);
    return 0;
}

#ifdef __EMSCRIPTEN__
// The page's runtime, for the test hook below; set once the first scene is loaded.
engine::Runtime* browserRuntime = nullptr;

// In the browser the frames run after this returns to the page, so what they use is made once, on the heap,
// and kept for the page's life.
int RunInBrowser(const PlayerOptions& options, const fs::path& resourcesDir, const fs::path& dataDir,
                 std::ostream& out, std::ostream& err) {
    auto* runtime = new engine::Runtime(MakeRuntimeOptions(options, resourcesDir, dataDir));
    runtime->GetLog().AddSink([&out](engine::LogLevel level, const std::string& text) {
        out << engine::Log::Format(level, text) << '\n';
        out.flush();
    });
    Prepare(*runtime, options);
    auto* window = new WindowLoop(*runtime);
    if (!window->Open(err))
        return 1;
    if (!StartFirstScene(*runtime, options, resourcesDir, out, err))
        return 1;
    browserRuntime = runtime;
    using Frame = engine::web::BrowserLoop::Frame;
    engine::web::BrowserLoop::Run([window] {
        if (!window->RunFrame())
            return Frame::End;
        return window->LastFrameDrawn() ? Frame::Drawn : Frame::Unchanged;
    });
    return 0;
}
#endif

int RunWindowed(const PlayerOptions& options, const fs::path& resourcesDir, const fs::path& dataDir,
                std::ostream& out, std::ostream& err) {
#ifdef __EMSCRIPTEN__
    return RunInBrowser(options, resourcesDir, dataDir, out, err);
#endif
    engine::Runtime runtime(MakeRuntimeOptions(options, resourcesDir, dataDir));
    runtime.GetLog().AddSink([&out](engine::LogLevel level, const std::string& text) {
        out << engine::Log::Format(level, text) << '\n';
        out.flush();
    });
    Prepare(runtime, options);
    // The window (and the sound device) come first: without a display nothing else is worth starting.
    WindowLoop window(runtime);
    if (!window.Open(err))
        return 1;
    if (!StartFirstScene(runtime, options, resourcesDir, out, err))
        return 1;
    window.Run();
    EndScene(runtime, out);
    return 0;
}

}  // namespace

int Player::Main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::error_code ec;
    fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0)
        executable = fs::absolute(argv[0], ec);
    return Run(args, executable.parent_path(), std::cin, std::cout, std::cerr);
}

int Player::Run(const std::vector<std::string>& args, const fs::path& executableDir, std::istream& in,
                std::ostream& out, std::ostream& err) {
    PlayerOptions options;
    try {
        options = CommandLine::Parse(args);
    } catch (const engine::ArgumentError& e) {
        err << "callsim: error: " << e.what() << '\n' << kUsageHint << '\n';
        return 2;
    }
    try {
        // Before anything makes a runtime: --help makes one to list the driver's commands.
        Backends::Install(options.headless ? BackendMode::Headless : BackendMode::Windowed);
        if (options.help) {
            WriteHelp(out);
            return 0;
        }
        if (options.version) {
            out << "callsim " << CALLSIM_VERSION << '\n';
            return 0;
        }
        const bool resourcesGiven = !options.resourcesDir.empty();
        const fs::path resourcesDir = resourcesGiven ? options.resourcesDir : executableDir / "Resources";
        std::error_code ec;
        if (!fs::is_directory(resourcesDir, ec)) {
            if (resourcesGiven) {
                err << "callsim: error: there is no resources folder " << resourcesDir.string()
                    << " (given with --resources)\n"
                    << kUsageHint << '\n';
                return 2;
            }
            err << "callsim: error: there is no resources folder " << resourcesDir.string()
                << " next to the executable; give one with --resources DIR\n";
            return 1;
        }
        std::ifstream scriptFile;
        if (options.script) {
            if (!fs::is_directory(*options.script, ec))
                scriptFile.open(*options.script);
            if (!scriptFile) {
                err << "callsim: error: cannot read the script " << options.script->string() << '\n'
                    << kUsageHint << '\n';
                return 2;
            }
        }
        fs::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
        if (dataDir.empty())
            err << "callsim: no home folder; the preferences store is kept in memory only\n";
        if (!options.headless) {
            if (options.script)
                err << "callsim: driver commands run only with --headless; the window ignores --script\n";
            return RunWindowed(options, resourcesDir, dataDir, out, err);
        }
        return RunHeadless(options, resourcesDir, dataDir, options.script ? scriptFile : in, out, err);
    } catch (const std::exception& e) {
        out.flush();
        err << "callsim: error: " << engine::DescribeError(e) << '\n';
        return 1;
    }
}

fs::path Player::DefaultDataDir() {
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "callsim";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* entry = getpwuid(getuid()))
            home = entry->pw_dir;
    }
    if (!home || !*home)
        return {};
    return fs::path(home) / ".local" / "share" / "callsim";
}

}  // namespace callsim

#ifdef __EMSCRIPTEN__
// The page's test hook: runs one driver command ("dump", "tap PATH", ...) against the running app and
// returns what the driver printed since the last call, its replies and the debug log. The driver is made on
// the first call, so a page that never asks keeps no log.
extern "C" EMSCRIPTEN_KEEPALIVE const char* callsim_driver(const char* line) {
    static std::ostringstream printed;
    static std::unique_ptr<callsim::Driver> driver;
    static std::string reply;
    if (!callsim::browserRuntime)
        return "> error: the app has not started";
    if (!driver) {
        driver = std::make_unique<callsim::Driver>(*callsim::browserRuntime, printed);
        callsim::AddCommands(*driver);
    }
    driver->Execute(line ? line : "");
    reply = printed.str();
    printed.str({});
    return reply.c_str();
}
#endif
