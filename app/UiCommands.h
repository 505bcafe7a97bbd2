#pragma once
// The driver's user-interface commands, and what "dump" shows of widgets and media:
//   tap PATH          press and release at the centre of the control's rect
//   drag PATH DX DY   press at its centre, move by DX, DY screen pixels in a few steps, release
//   where PATH        print the centre of the control's rect in screen pixels (from the bottom-left)
// Both go through the scene's event system, so the pointer lands where a finger would: on whatever is on top
// at that point. When that is not the control (nor a part of it that hands the gesture to it), the gesture
// still happens and the command fails, naming what was hit. No frame runs during a gesture.
// PATH is a '/'-separated suffix of a scene-object path ("Start", "Window/Start", "Canvas/Window/Start"),
// whole names only: the first object active in the hierarchy whose path ends so, roots in order, each tree
// in pre-order.
// Usage:
//   Driver driver(runtime, out);
//   UiCommands::Register(driver);

namespace callsim {

class Driver;

class UiCommands {
  public:
    // Adds tap, drag and where, and the dump details: for each active object that draws something whether it
    // is visible and takes hits, a text label's text, an image's sprite and fill, a media component's clip
    // and whether it plays, and the clips an audio source played once since the last dump (among the
    // newest few thousand media calls: the headless media record is kept that short for long runs).
    static void Register(Driver& driver);
};

}  // namespace callsim
