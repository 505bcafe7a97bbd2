#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/runtime/PlatformWindow.h"
#include "engine/runtime/Runtime.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdPointerRouter.h"

namespace callsim {

namespace {
// A frame that took longer than this (a stall, a debugger) advances time by this much only.
constexpr double kLongestFrame = 0.1;
// The smallest window the layout is made to stay usable in.
constexpr int kMinWidth = 360;
constexpr int kMinHeight = 480;

// The window decodes sound and pictures in blocks of a megabyte and more, each on a thread of its own. glibc
// serves blocks of a size it has seen freed from a thread's heap (its mapping threshold rises to them), and
// a heap keeps its freed pages resident: a stopped video's pictures stayed in its thread's heap for good.
// A fixed threshold gives every block of 256 KiB or more a mapping of its own, returned when it is freed.
// For the same reason all threads share the one heap: with a heap per thread each decoder's worker, and the
// sound feeder, kept a few megabytes of freed pages of its own (3.3 MB at a video call). The threads
// allocate little beside their large blocks, so sharing its lock costs no measurable time. Set before the
// window starts any thread: a thread keeps the heap it was given.
void TuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}

// The window's pointer and keyboard go through the runtime's router, as the driver's does: to an
// advertisement on screen, else to the event system.
class RoutedPointer final : public engine::PointerInput {
  public:
    explicit RoutedPointer(engine::Runtime& runtime) : router_(sdk::AdPointerRouter::For(runtime)) {}
    void PointerDown(engine::Vec2 point, engine::PointerButton button) override {
        router_.PointerDown(point, button);
    }
    void PointerMove(engine::Vec2 point) override { router_.PointerMove(point); }
    void PointerUp(engine::Vec2 point, engine::PointerButton button) override {
        router_.PointerUp(point, button);
    }
    void TextInput(std::string_view utf8) override { router_.TextInput(utf8); }
    void KeyPress(engine::EditKey key) override { router_.KeyPress(key); }

  private:
    sdk::AdPointerRouter& router_;
};
}  // namespace

struct WindowLoop::State {
    explicit State(engine::Runtime& runtime) : pointer(runtime) {}
    RoutedPointer pointer;
    // Made on Open, after the pointer it sends to, and released before it.
    std::unique_ptr<engine::PlatformWindow> window;
    std::int64_t frameCount = 0;
    std::chrono::steady_clock::time_point lastFrame{};
};

WindowLoop::WindowLoop(engine::Runtime& runtime) : WindowLoop(runtime, Options{}) {}

WindowLoop::WindowLoop(engine::Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)), state_(std::make_shared<State>(runtime)) {}

WindowLoop::~WindowLoop() {
    state_->window.reset();
}

std::string WindowLoop::NoDisplayMessage() {
    return "callsim: error: there is no display to open a window on; run with --headless (driver commands "
           "from --script FILE or standard input), or under a virtual display: xvfb-run callsim";
}

bool WindowLoop::Open(std::ostream& err) {
    TuneAllocator();
    State& s = *state_;
    s.window = engine::PlatformWindow::Make(runtime_);
    const engine::WindowSettings settings{.width = options_.width,
                                          .height = options_.height,
                                          .minWidth = kMinWidth,
                                          .minHeight = kMinHeight,
                                          .title = options_.title,
                                          .noDisplayMessage = NoDisplayMessage()};
    if (!s.window->Open(settings, s.pointer, err))
        return false;
    // Someone watches the window: advertisements wait for the viewer's close and are drawn over the app.
    sdk::AdNetwork::For(runtime_).Settings().viewerCloses = true;
    engine::Runtime& runtime = runtime_;
    s.window->SetAdOverlaySource([&runtime] { return sdk::AdNetwork::For(runtime).Overlay(); });
    return true;
}

void WindowLoop::RequestQuit() {
    if (state_->window)
        state_->window->RequestQuit();
}

bool WindowLoop::RunFrame() {
    State& s = *state_;
    engine::PlatformWindow* window = s.window.get();
    if (!window || !window->IsOpen() || window->QuitRequested())
        return false;
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    // The first frame advances by one display period; later ones by the time since the one before.
    const double delta =
        s.frameCount == 0 ? 1.0 / std::max(window->RefreshRate(), 1)
                          : std::min(std::chrono::duration<double>(now - s.lastFrame).count(), kLongestFrame);
    s.lastFrame = now;
    ++s.frameCount;
    if (runtime_.GetClock().IsManual())
        runtime_.GetClock().Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(delta)));
    runtime_.Frame(delta);
    return !window->QuitRequested();
}

bool WindowLoop::LastFrameDrawn() const {
    return state_->window && state_->window->LastFrameDrawn();
}

void WindowLoop::Run() {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        const auto start = Clock::now();
        if (!RunFrame())
            break;
        // With vsync the present above waited for the display. Without it (a software renderer, a hidden
        // window), or when nothing changed and so nothing was presented, the rest of the display's period is
        // slept away, so the loop never spins.
        engine::PlatformWindow& window = *state_->window;
        const double period = 1.0 / std::max(window.RefreshRate(), 1);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took < period * 0.9)
            window.Sleep(period - took);
    }
}

}  // namespace callsim
