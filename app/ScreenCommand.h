#pragma once
// The driver's "screen [WIDTH HEIGHT]" command: prints the device's screen size and its safe-area insets,
// and with a size sets it first, as resizing the window does, so headless runs and screenshots can be made at
// any window shape. The layout follows at once; a shown banner's strip follows from the next frame, when the
// ad network next looks at the screen.
// Usage:
//   ScreenCommand::Register(driver);   // then "screen 1920 1080", "frames 1", "screenshot wide.png"

namespace callsim {

class Driver;

class ScreenCommand {
  public:
    // Each side of a screen the command accepts, in pixels.
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 8192;

    static void Register(Driver& driver);
};

}  // namespace callsim
