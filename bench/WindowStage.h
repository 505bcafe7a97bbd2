#pragma once
// The player's window with the packaged app started in it, for the benchmarks that run the real WindowLoop:
// the runtime on the packaged resources with every type, the driver's UI and advertisement commands, the
// window and sound device opened (a display is used when DISPLAY names one, else SDL's offscreen window;
// sound always goes to SDL's dummy device unless SDL_AUDIODRIVER says otherwise), then the start-up hooks
// and the first scene. The app's screens keep static instances, so one stage is made per process.
// Usage:
//   bench::WindowStage stage;
//   if (!stage.Problem().empty()) { state.SkipWithError(stage.Problem().c_str()); return; }
//   stage.Drive().Execute("tap JOVHomeView/startBtn");
//   stage.Window().Run();

#include <cstdlib>
#include <sstream>
#include <string>

#include "app/AdCommands.h"
#include "app/Driver.h"
#include "app/RegisterAllTypes.h"
#include "app/UiCommands.h"
#include "app/WindowLoop.h"
#include "bench/BenchPaths.h"
#include "engine/runtime/Runtime.h"
#include "tsdk/ads/InstallStartupHooks.h"

namespace bench {

class WindowStage {
  public:
    WindowStage()
        : hasDisplay_(ChooseDrivers()),
          runtime_(engine::RuntimeOptions{.resourcesDir = bench::ResourcesDir(), .dataDir = {}}),
          driver_(runtime_, log_),
          window_(runtime_) {
        callsim::UiCommands::Register(driver_);
        callsim::AddAdCommands(driver_);
        callsim::RegisterAllTypes(runtime_.Types());
        runtime_.GetRandom().Seed(7);
        std::ostringstream err;
        if (!window_.Open(err)) {
            problem_ = "no window: " + err.str();
            return;
        }
        TSDK::Ads::InstallStartupHooks(runtime_);
        runtime_.RunStartupHooks();
        runtime_.LoadScene("Main");
    }

    // Empty once the window is open and the first scene loaded, else why not.
    const std::string& Problem() const { return problem_; }
    engine::Runtime& Rt() { return runtime_; }
    callsim::Driver& Drive() { return driver_; }
    callsim::WindowLoop& Window() { return window_; }
    // What the driver has written so far (its errors among it).
    std::string Log() const { return log_.str(); }
    const char* Label() const { return hasDisplay_ ? "window on DISPLAY" : "offscreen window"; }

  private:
    // Before SDL starts: the offscreen window when there is no display, the dummy sound device. Whether
    // there is a display.
    static bool ChooseDrivers() {
        const char* display = std::getenv("DISPLAY");
        const bool hasDisplay = display && *display;
        if (!hasDisplay)
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return hasDisplay;
    }

    bool hasDisplay_;
    std::ostringstream log_;
    engine::Runtime runtime_;
    callsim::Driver driver_;
    callsim::WindowLoop window_;
    std::string problem_;
};

}  // namespace bench
