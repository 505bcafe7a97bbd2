// End to end in a real window: the built player runs on a virtual X display (Xvfb), and real X pointer
// events (xdotool) tap from the home screen through both intro pages to the menu, and on into the chat,
// closing each advertisement with its close control as a viewer would. The player's log tells where it is.
// Skipped only when Xvfb is not installed (scripts/install-deps.sh test installs it).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PlayerProcess.h"
#include "engine/core/Color32.h"
#include "engine/ui/AdOverlay.h"
#include "support/Picture.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// A child process that is ended (SIGTERM, then SIGKILL) and waited for when this goes.
class Child {
  public:
    // `outFd` becomes the child's standard output and error when given; `keepFd` stays open in the child
    // as descriptor 3.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int outFd = -1,
          int keepFd = -1) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            for (const std::string& e : environment)
                putenv(const_cast<char*>(e.c_str()));
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(outFd >= 0 ? outFd : null, 1);
            dup2(outFd >= 0 ? outFd : null, 2);
            if (keepFd >= 0)
                dup2(keepFd, 3);
            execv(argv[0].c_str(), args.data());
            _exit(127);
        }
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // Whether it still runs; reaps it once it has ended.
    bool Running() {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    void Stop() {
        if (!Running())
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

// Runs a command to its end and gives what it printed.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits until `done` holds or `seconds` pass; false then.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The player's log, read from the start; Next finds lines after the last one found.
class LogReader {
  public:
    explicit LogReader(fs::path file) : file_(std::move(file)) {}
    // Waits for a line after the last one found that contains `text`.
    bool Next(const std::string& text, double seconds) {
        return WaitFor(
            [&] {
                const std::string log = ReadAll(file_);
                const auto at = log.find(text, from_);
                if (at == std::string::npos)
                    return false;
                from_ = log.find('\n', at);
                from_ = from_ == std::string::npos ? log.size() : from_ + 1;
                return true;
            },
            seconds);
    }
    // Whether `text` shows after the last line found, without waiting.
    bool Seen(const std::string& text) const { return ReadAll(file_).find(text, from_) != std::string::npos; }
    std::string All() const { return ReadAll(file_); }

  private:
    fs::path file_;
    std::size_t from_ = 0;
};

class XDisplay {
  public:
    XDisplay(std::string display, std::string window)
        : display_(std::move(display)), window_(std::move(window)) {}
    // A click at window points (x, y) from the window's top-left corner.
    void Click(double x, double y) const {
        Output("env DISPLAY=" + display_ + " xdotool mousemove --window " + window_ + " " +
               std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) + " click 1");
    }
    // Keys typed as the keyboard would (to the window under the pointer, which a click left there): text, or
    // a key by its X name ("Return", "BackSpace").
    void Type(const std::string& text) const {
        Output("env DISPLAY=" + display_ + " xdotool type --delay 30 '" + text + "'");
    }
    void Key(const std::string& name) const { Output("env DISPLAY=" + display_ + " xdotool key " + name); }

  private:
    std::string display_;
    std::string window_;
};

// The window's point of a control anchored at the canvas centre, `ax`, `ay` reference units from it. The
// canvas lays out above the bottom banner's strip, and the 1080 x 1920 reference fits whole in what is left.
struct Layout {
    int width = 0;
    int height = 0;
    double Strip() const { return std::max(16.0, std::round(height / 16.0)); }
    double Scale() const { return std::min(width / 1080.0, (height - Strip()) / 1920.0); }
    double X(double ax) const { return width / 2.0 + ax * Scale(); }
    double Y(double ay) const { return (height - Strip()) / 2.0 - ay * Scale(); }
};

// What the window logs once it has presented its first picture.
constexpr const char* kFirstFrame = "window: first frame drawn";

// Xvfb with the player in a window on it: the player's log, the window and its size.
class WindowSession {
  public:
    // Fatal failures when something does not come up; `args` go to the player after the data folder.
    void Start(const fs::path& dir, const std::vector<std::string>& args = {}) {
        const auto xvfb = FindProgram("Xvfb");
        ASSERT_TRUE(xvfb);
        // Xvfb picks a free display number itself and writes it to descriptor 3.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        server =
            std::make_unique<Child>(std::vector<std::string>{xvfb->string(), "-displayfd", "3", "-screen",
                                                             "0", "1024x1024x24", "-nolisten", "tcp"},
                                    std::vector<std::string>{}, -1, pipeFds[1]);
        close(pipeFds[1]);
        ASSERT_TRUE(server->Started());
        std::string number;
        for (char c; read(pipeFds[0], &c, 1) == 1 && c != '\n';)
            number += c;
        close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display = ":" + number;

        // Under a heavy load the player may fail to reach a display that has just come up: it is started
        // again then, a few times.
        for (int attempt = 0; attempt < 3 && window.empty(); ++attempt) {
            const fs::path log = dir / ("out-" + std::to_string(attempt) + ".txt");
            const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(logFd, 0);
            std::vector<std::string> argv = {PlayerProcess::Executable().string(), "--seed", "7",
                                             "--data-dir", (dir / "data").string()};
            argv.insert(argv.end(), args.begin(), args.end());
            player = std::make_unique<Child>(
                argv, std::vector<std::string>{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, logFd);
            close(logFd);
            ASSERT_TRUE(player->Started());
            reader = std::make_unique<LogReader>(log);
            // The window is the one to find once its first frame is drawn: a renderer may replace the window
            // it was given with one of its own (SDL's OpenGL renderer does), and the first one found may be
            // gone by the time it is asked for its size or clicked.
            if (WaitFor([&] { return reader->Seen(kFirstFrame) || !player->Running(); }, 30) &&
                reader->Seen(kFirstFrame))
                WaitFor([&] { return FindWindow(); }, 10);
        }
        ASSERT_FALSE(window.empty()) << "no window came up and showed its size\n" << reader->All();
        EXPECT_EQ(layout.width, 450);
        EXPECT_EQ(layout.height, 800);
        x = std::make_unique<XDisplay>(display, window);
    }

    // The player's window and its size, when both can be read.
    bool FindWindow() {
        std::string id;
        std::istringstream ids(Output("env DISPLAY=" + display + " xdotool search --name '^callsim$'"));
        if (!(ids >> id))
            return false;
        Layout size;
        std::istringstream geometry(
            Output("env DISPLAY=" + display + " xdotool getwindowgeometry --shell " + id));
        for (std::string line; std::getline(geometry, line);) {
            if (line.starts_with("WIDTH="))
                size.width = std::stoi(line.substr(6));
            if (line.starts_with("HEIGHT="))
                size.height = std::stoi(line.substr(7));
        }
        if (size.width <= 0 || size.height <= 0)
            return false;
        window = id;
        layout = size;
        return true;
    }

    // Clicks at a window point; true once `until` shows, closing the advertisement that opens first.
    bool ClickThrough(double px, double py, const std::string& until) {
        x->Click(px, py);
        return AwaitPast(until);
    }

    // Waits until `until` shows; when an advertisement opens instead, taps its close control (which comes
    // after the watch time) until it closes.
    bool AwaitPast(const std::string& until) {
        if (WaitFor([&] { return reader->Seen(until) || reader->Seen("AdOpenEvent"); }, 5) &&
            !reader->Seen(until)) {
            const engine::Rect close = engine::AdOverlay::CloseControl(layout.width, layout.height);
            const double cx = close.x + close.width / 2, cy = layout.height - (close.y + close.height / 2);
            if (!WaitFor(
                    [&] {
                        x->Click(cx, cy);
                        return reader->Seen("AdCloseEvent");
                    },
                    15))
                return false;
        }
        return reader->Next(until, 10);
    }

    // The window's picture, through ImageMagick's import.
    std::unique_ptr<Picture> Shot(const fs::path& file) const {
        Output("env DISPLAY=" + display + " import -window " + window + " " + file.string());
        return std::make_unique<Picture>(file);
    }

    // Pictures of the window until one `shows` what is awaited or `seconds` pass; the last one taken. What
    // the log tells has happened is drawn a frame or more later, and frames are slow on a busy machine.
    std::unique_ptr<Picture> ShotShowing(const fs::path& file,
                                         const std::function<bool(const Picture&)>& shows,
                                         double seconds = 15) const {
        std::unique_ptr<Picture> shot;
        WaitFor(
            [&] {
                shot = Shot(file);
                return shot->Loaded() && shows(*shot);
            },
            seconds);
        return shot;
    }

    void Stop() {
        EXPECT_TRUE(player->Running()) << reader->All();
        player->Stop();
        server->Stop();
        EXPECT_FALSE(player->Running());
        EXPECT_THAT(reader->All(), ::testing::Not(::testing::HasSubstr("[error]")));
    }

    std::unique_ptr<Child> server;
    std::unique_ptr<Child> player;
    std::unique_ptr<LogReader> reader;
    std::unique_ptr<XDisplay> x;
    std::string display;
    std::string window;
    Layout layout;
};

bool HasWindowTools() {
    return FindProgram("Xvfb") && FindProgram("xdotool");
}

TEST(WindowXvfbTest, RealPointerEventsTapFromTheHomeScreenToTheMenu) {
    if (!HasWindowTools())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh test installs them)";
    const fs::path dir = TestWorld::NewTempDir("xvfb");
    WindowSession w;
    ASSERT_NO_FATAL_FAILURE(w.Start(dir));
    LogReader& reader = *w.reader;
    const Layout& layout = w.layout;

    // Taps until the screen whose label `until` names comes up; each of these asks for an interstitial.
    const auto tapThrough = [&](double ax, double ay, const std::string& until) {
        w.x->Click(layout.X(ax), layout.Y(ay));
        if (!reader.Next("[Dummy] SendInterstitialAdCallEvent", 5))
            return false;
        return w.AwaitPast(until);
    };

    // The loading bar takes 2 s; then the home screen shows its start button.
    ASSERT_TRUE(reader.Next("[info] _Start", 30)) << reader.All();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(tapThrough(0, -560, "[info] _Next")) << "the start button led nowhere\n" << reader.All();
    for (int page = 0; page < 2; ++page) {
        const std::string until = page == 0 ? "[info] _Next" : "[info] _Audio Call";
        ASSERT_TRUE(tapThrough(250, -770, until)) << "intro page " << page << "\n" << reader.All();
    }
    w.Stop();
    fs::remove_all(dir);
}

// Where the driver taps each control of the walk to the chat, headless on a screen of the window's size: the
// window's pointer goes through the same geometry. Window points from the top-left, by the control's name.
// The walk to the chat, after the screen command: the default for TapPoints.
const char* const kChatWalk =
    "\nad fill off\nseconds 2.4\ntap startBtn\nframes 2\ntap nextBtn\nframes 2\ntap nextBtn\nframes 2\n"
    "tap chatBtn\nframes 2\ntap Questions/0\ntap ResetBtn\ntap TopBar/backBtn\n";

std::map<std::string, std::pair<double, double>> TapPoints(const std::vector<std::string>& args, int width,
                                                           int height, const std::string& walk = kChatWalk) {
    const fs::path dir = TestWorld::NewTempDir("xvfb-points");
    std::vector<std::string> argv = {"--headless", "--seed", "7", "--data-dir", (dir / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const PlayerProcess run(argv, "screen " + std::to_string(width) + " " + std::to_string(height) + walk);
    fs::remove_all(dir);
    std::map<std::string, std::pair<double, double>> points;
    for (const std::string& line : run.StdoutLines()) {
        double px = 0, py = 0;
        const auto at = line.rfind(" at (");
        if (!line.starts_with("> tapped ") || at == std::string::npos ||
            std::sscanf(line.c_str() + at, " at (%lf, %lf)", &px, &py) != 2)
            continue;
        const std::string path = line.substr(9, at - 9);
        points[path.substr(path.rfind('/') + 1)] = {px, height - py};
    }
    return points;
}

// The chat's colours: the contact's answer bubble and the top bar.
constexpr engine::Color32 kAnswerBubble{160, 231, 90};
// The chat's top bar.
constexpr engine::Color32 kTopBar{26, 28, 46};

// In the window, with the banner at the bottom and at the top: a question is answered, Reset clears the chat
// (its button sits just above a bottom banner), and Back leaves it (just below a top banner).
class WindowChatXvfbTest : public ::testing::TestWithParam<bool> {};

TEST_P(WindowChatXvfbTest, ResetClearsTheChatAndBackLeavesIt) {
    if (!HasWindowTools() || !FindProgram("import"))
        GTEST_SKIP()
            << "Xvfb, xdotool or ImageMagick is not installed (scripts/install-deps.sh test installs them)";
    const bool top = GetParam();
    const fs::path dir = TestWorld::NewTempDir("xvfb-chat");
    std::vector<std::string> args;
    if (top) {
        // The packaged resources, but for the ad settings: the banner at the top.
        const fs::path packaged = PlayerProcess::Executable().parent_path() / "Resources";
        fs::create_directories(dir / "resources");
        for (const auto& entry : fs::directory_iterator(packaged)) {
            if (entry.path().filename() != "ironsource_conf.json")
                fs::create_symlink(entry.path(), dir / "resources" / entry.path().filename());
        }
        std::ofstream(dir / "resources" / "ironsource_conf.json")
            << R"({"AndroidKey": "k", "UseBanner": true, "BannerPosition": 0})";
        args = {"--resources", (dir / "resources").string()};
    }
    const auto points = TapPoints(args, 450, 800);
    for (const char* name : {"startBtn", "nextBtn", "chatBtn", "0", "ResetBtn", "backBtn"})
        ASSERT_TRUE(points.contains(name)) << name << " was not tapped headless";
    const auto point = [&](const char* name) { return points.at(name); };

    WindowSession w;
    ASSERT_NO_FATAL_FAILURE(w.Start(dir, args));
    LogReader& reader = *w.reader;
    ASSERT_TRUE(reader.Next("[info] _Start", 30)) << reader.All();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::pair<const char*, const char*>> walk = {{"startBtn", "[info] _Next"},
                                                                   {"nextBtn", "[info] _Next"},
                                                                   {"nextBtn", "[info] _Audio Call"},
                                                                   {"chatBtn", "[info] _Reset"}};
    for (const auto& [name, until] : walk)
        ASSERT_TRUE(w.ClickThrough(point(name).first, point(name).second, until)) << name << "\n"
                                                                                  << reader.All();

    w.x->Click(point("0").first, point("0").second);
    // The answer comes a second later.
    const auto answered =
        w.ShotShowing(dir / "answered.png", [](const Picture& p) { return p.Count(kAnswerBubble) > 1000; });
    EXPECT_GT(answered->Count(kAnswerBubble), 1000) << "no answer showed\n" << reader.All();
    w.x->Click(point("ResetBtn").first, point("ResetBtn").second);
    const auto cleared = [](const Picture& p) {
        return p.Count(kAnswerBubble) == 0 && p.Count(kTopBar) > 1000;
    };
    const auto reset = w.ShotShowing(dir / "reset.png", cleared);
    EXPECT_EQ(reset->Count(kAnswerBubble), 0) << "Reset left the answer\n" << reader.All();
    EXPECT_GT(reset->Count(kTopBar), 1000);

    // Back asks for the interstitial of leaving the chat; the menu follows once it closes.
    w.x->Click(point("backBtn").first, point("backBtn").second);
    ASSERT_TRUE(reader.Next("[Dummy] SendInterstitialAdCallEvent", 5)) << "Back was not reached\n"
                                                                       << reader.All();
    ASSERT_TRUE(w.AwaitPast("AdCloseEvent")) << reader.All();
    // A few pixels of the backdrop video may share the colour.
    const auto left =
        w.ShotShowing(dir / "left.png", [](const Picture& p) { return p.Count(kTopBar) < 200; });
    EXPECT_LT(left->Count(kTopBar), 200) << "the chat is still shown\n" << reader.All();
    w.Stop();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Banner, WindowChatXvfbTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AtTheTop" : "AtTheBottom"; });

// The caller of the settings, set up in the window with the real keyboard: a name typed, a photo file's path
// typed, a call in 10 s; it rings over the menu with that name and photo.
TEST(WindowXvfbTest, ACallerTypedInTheSettingsRingsOverTheMenu) {
    if (!HasWindowTools() || !FindProgram("import"))
        GTEST_SKIP()
            << "Xvfb, xdotool or ImageMagick is not installed (scripts/install-deps.sh test installs them)";
    const fs::path dir = TestWorld::NewTempDir("xvfb-caller");
    const auto points =
        TapPoints({}, 450, 800,
                  "\nad fill off\nseconds 2.4\ntap startBtn\nframes 2\ntap nextBtn\nframes 2\n"
                  "tap nextBtn\nframes 2\ntap settingsBtn\nframes 2\n"
                  "tap JOVCallerSettingsView/Name\ntap JOVCallerSettingsView/Photo\n"
                  "tap delay10Btn\ntap JOVCallerSettingsView/backBtn\n");
    for (const char* name : {"startBtn", "nextBtn", "settingsBtn", "Name", "Photo", "delay10Btn", "backBtn"})
        ASSERT_TRUE(points.contains(name)) << name << " was not tapped headless";
    const auto click = [&](WindowSession& w, const char* name) {
        w.x->Click(points.at(name).first, points.at(name).second);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    fs::create_directories(dir / "data");
    fs::copy_file(TestWorld::SourceDir() / "tests/data/pictures/caller.jpg", dir / "data/caller.jpg");

    WindowSession w;
    ASSERT_NO_FATAL_FAILURE(w.Start(dir));
    LogReader& reader = *w.reader;
    ASSERT_TRUE(reader.Next("[info] _Start", 30)) << reader.All();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto& [name, until] : std::vector<std::pair<const char*, const char*>>{
             {"startBtn", "[info] _Next"}, {"nextBtn", "[info] _Next"}, {"nextBtn", "[info] _Audio Call"}})
        ASSERT_TRUE(w.ClickThrough(points.at(name).first, points.at(name).second, until)) << name << "\n"
                                                                                          << reader.All();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(w.ClickThrough(points.at("settingsBtn").first, points.at("settingsBtn").second,
                               "[info] _Your caller"))
        << reader.All();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    click(w, "Name");
    w.x->Type("Sam Reyes");
    click(w, "Photo");
    w.x->Type("caller.jpg");
    w.x->Key("Return");
    click(w, "delay10Btn");
    click(w, "backBtn");
    ASSERT_TRUE(reader.Next("[Caller] incoming call from Sam Reyes", 20)) << reader.All();
    // The photo's blue sky in the round avatar, and the round decline and accept buttons.
    const auto sky = [](const Picture& p) {
        int count = 0;
        for (int y = 0; y < p.Height() / 2; ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                const engine::Color32 c = p.At(x, y);
                count += c.b > 150 && c.b > c.r + 80;
            }
        }
        return count;
    };
    constexpr engine::Color32 kDecline{255, 59, 48}, kAccept{52, 199, 89};
    const auto shot = w.ShotShowing(dir / "ringing.png", [&](const Picture& p) {
        return sky(p) > 3000 && p.Count(kDecline) > 1000 && p.Count(kAccept) > 1000;
    });
    ASSERT_TRUE(shot->Loaded());
    EXPECT_GT(sky(*shot), 3000) << "the caller's photo does not show";
    EXPECT_GT(shot->Count(kDecline), 1000);
    EXPECT_GT(shot->Count(kAccept), 1000);
    w.Stop();
    fs::remove_all(dir);
}

}  // namespace
