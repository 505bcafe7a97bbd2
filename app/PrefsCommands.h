#pragma once
// The driver's "prefs" command, to look into and change the preferences store the app uses:
//   prefs get KEY          prints KEY = 12 (an integer), KEY = "text", or KEY is not set
//   prefs set KEY TEXT     stores TEXT
//   prefs set-int KEY N    stores the integer N
// What "prefs set" stores goes through the store's own write, so it is saved exactly as the app's values
// are (in the browser: saved to IndexedDB in the background, docs/web.md).
// Usage:
//   PrefsCommands::Register(driver);

namespace callsim {

class Driver;

class PrefsCommands {
  public:
    static void Register(Driver& driver);
};

}  // namespace callsim
