#pragma once
// Where a backend plugs in behind one of the engine's interfaces. Each interface names what a backend gives
// it as a small struct of functions with its kind as `kKind` ("font", "image", "window"); the player's
// backend table (app/Backends) installs one of each, and the engine asks for it where it is used. A later
// Install replaces the earlier one, so a headless stand-in installed first gives way to the real backend.
// Usage:
//   BackendSlot<FontBackend>::Install({.open = &SdlFontMetrics::Open});
//   auto metrics = BackendSlot<FontBackend>::Require("fonts cannot be opened").open(file);
// Install before the first runtime starts, never while the engine uses the backend. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Error.h"

namespace engine {

template <class Backend>
class BackendSlot {
  public:
    BackendSlot() = delete;

    static void Install(const Backend& backend) { Slot() = backend; }
    static void Remove() { Slot().reset(); }
    static bool IsInstalled() { return Slot().has_value(); }
    // IoError "no <kind> backend is installed: <consequence>" when none is.
    static const Backend& Require(std::string_view consequence) {
        if (!Slot())
            throw IoError("no " + std::string(Backend::kKind) +
                          " backend is installed: " + std::string(consequence));
        return *Slot();
    }

  private:
    static std::optional<Backend>& Slot() {
        static std::optional<Backend> slot;
        return slot;
    }
};

}  // namespace engine
