#pragma once
// The driver's keyboard: "type TEXT" types UTF-8 text (quoted when it holds blanks) into the text field that
// has the focus (a "tap" on the field gives it that), and "key backspace|enter [N]" presses an editing key,
// N times. Both go through the app's one input path (sdk::AdPointerRouter), as the window's keyboard does,
// and fail when no field has the focus. The reply shows the field's text as it then stands.
// Usage:
//   TextCommands::Register(driver);   // then "tap Name/Field", "type \"Anna Lee\"", "key enter"

namespace callsim {

class Driver;

class TextCommands {
  public:
    static void Register(Driver& driver);
};

}  // namespace callsim
