#pragma once
// The start-up hook of the ads layer. Run creates the scene object "[AdsManager]" with the ads manager on it;
// the manager's creation step runs before Run returns (it registers the instance and keeps the object across
// scene loads). The player installs it as a start-up hook of the runtime (InstallStartupHooks), so the
// manager exists before any scene object's creation step. Nothing else calls it.

namespace TSDK {

class Runner {
  public:
    Runner() = delete;

    // On the current runtime; NullReferenceError when none is current.
    static void Run();
};

}  // namespace TSDK
