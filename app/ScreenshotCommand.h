#pragma once
// The driver's "screenshot FILE" command: draws the current user interface offscreen at the device's screen
// size, the way the window shows it (what the ad network shows over the app included), and writes it as a PNG
// file. Needs no display. Headless, the playing background video is decoded up to its player's time, so
// the picture behind the user interface is the one the window would show then.
// Usage:
//   ScreenshotCommand::Register(driver);

namespace callsim {

class Driver;

class ScreenshotCommand {
  public:
    static void Register(Driver& driver);
};

}  // namespace callsim
