#pragma once
// What a window backend provides (SDL in engine/backend/sdl): a window on the display that shows the
// runtime's scene, with the platform's input and window events turned into the runtime's. Open puts the
// window's event source and presenter into the runtime's frame (input in step 1, drawing in step 7) and
// installs the device's media backend, so sound and video play through it; pointer input goes to the
// PointerInput given, and so do typed text and the editing keys. Minimising and restoring send the pause
// notification, losing and regaining focus the focus notification (the first frame announces focus, as a
// phone gives a starting app its focus); closing asks to quit. A frame that would look as the last one is not
// drawn again.
// The player's window loop makes one (Make) and runs the frames. Main thread only; the runtime outlives it.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Vec2.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TextInputHandler.h"

namespace engine {

class Runtime;

// Where the window's input goes: the pointer, in screen pixels from the bottom-left, and what the keyboard
// types (UTF-8, as the platform's text input composed it) with the keys that edit it.
class PointerInput {
  public:
    virtual ~PointerInput() = default;
    virtual void PointerDown(Vec2 screenPosition, PointerButton button) = 0;
    virtual void PointerMove(Vec2 screenPosition) = 0;
    virtual void PointerUp(Vec2 screenPosition, PointerButton button) = 0;
    virtual void TextInput(std::string_view /*utf8*/) {}
    virtual void KeyPress(EditKey /*key*/) {}
};

struct WindowSettings {
    int width = 450;
    int height = 800;
    // The smallest size it may be made.
    int minWidth = 0;
    int minHeight = 0;
    std::string title;
    // The one line written when no window can be opened on this machine's display.
    std::string noDisplayMessage;
};

class PlatformWindow {
  public:
    using Factory = std::unique_ptr<PlatformWindow> (*)(Runtime& runtime);

    virtual ~PlatformWindow() = default;

    // A window of the backend the player installed (WindowBackend); IoError when none is.
    static std::unique_ptr<PlatformWindow> Make(Runtime& runtime);

    // Opens the window and the sound device. Without a display it writes the settings' no-display line to
    // `err` and returns false; without a sound device the app runs silent (a warning line in the log).
    virtual bool Open(const WindowSettings& settings, PointerInput& pointer, std::ostream& err) = 0;
    virtual bool IsOpen() const = 0;
    // What is drawn over the app (the simulated ad network's advertisements).
    virtual void SetAdOverlaySource(std::function<AdOverlay()> source) = 0;
    // Whether the window was closed (or the loop asked to end).
    virtual bool QuitRequested() const = 0;
    virtual void RequestQuit() = 0;
    // Whether the last frame drew a new picture (one that would look as the picture before draws nothing).
    virtual bool LastFrameDrawn() const = 0;
    // Frames per second of the display the window is on.
    virtual int RefreshRate() const = 0;
    // Waits without spinning, between frames.
    virtual void Sleep(double seconds) = 0;
};

// What a window backend installs (see BackendSlot).
struct WindowBackend {
    static constexpr const char* kKind = "window";
    PlatformWindow::Factory make = nullptr;
};

}  // namespace engine
