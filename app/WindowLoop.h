#pragma once
// The player's window mode: a portrait window (450 x 800 points by default, resizable, drawn at the display's
// full pixel density) that runs the runtime's frames at the display's rate and draws those that change what
// is shown (a frame that would look as the last one is not drawn or presented again). Mouse and
// touch go to the event system as pointer presses, moves and releases in screen pixels from the bottom-left,
// except while the simulated ad network shows an advertisement over the app (sdk::AdPointerRouter), which is
// drawn over the user interface and waits for the viewer to close it;
// minimising and restoring the window send the pause notification, losing and regaining focus the focus
// notification; closing the window ends the loop. The window, its input, sound and video come from the
// window backend the player installed (engine::PlatformWindow), opened on
// Open before the first scene loads.
// Usage:
//   WindowLoop window(runtime);
//   if (!window.Open(std::cerr)) return 1;   // no display: one line saying how to run without one
//   runtime.LoadScene("Main");
//   window.Run();                            // until the window is closed
// Main thread only; the runtime must outlive it.

#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class Runtime;
}  // namespace engine

namespace callsim {

class WindowLoop {
  public:
    struct Options {
        int width = 450;
        int height = 800;
        std::string title = "callsim";
    };

    explicit WindowLoop(engine::Runtime& runtime);
    WindowLoop(engine::Runtime& runtime, Options options);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window and the sound device. Without a display it writes one "callsim: error: ..." line to
    // `err` and returns false; without a sound device the app runs silent (a warning line in the log).
    bool Open(std::ostream& err);
    // Runs frames until the window is closed (or the process is asked to stop).
    void Run();
    // Runs one frame, advanced by the time since the last (at most 0.1 s), without waiting for anything:
    // for a caller that is itself called once per display frame (the browser). False once the window is
    // closed or the loop was asked to end.
    bool RunFrame();
    // Whether the last frame drew a new picture (a frame that would look as the one before draws nothing).
    bool LastFrameDrawn() const;
    // Asks the loop to end after the frame under way.
    void RequestQuit();

    // The line shown when no window can be opened.
    static std::string NoDisplayMessage();

  private:
    struct State;
    engine::Runtime& runtime_;
    Options options_;
    // Shared with the event source and presenter given to the runtime, which outlive this object.
    std::shared_ptr<State> state_;
};

}  // namespace callsim
