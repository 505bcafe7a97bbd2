#pragma once
// The platform backends the player is built from, one row each, as a table of video drivers: each row names
// a backend, says which modes it serves and installs it behind the engine's interfaces. Install runs the
// rows of one mode in table order; another platform (a browser build, say) is one more row. Main thread,
// before the first runtime starts.

#include <span>

namespace callsim {

enum class BackendMode { Headless, Windowed };

struct BackendRow {
    const char* name;
    bool headless;
    bool windowed;
    void (*install)();
};

class Backends {
  public:
    Backends() = delete;

    static std::span<const BackendRow> Table();
    // Installs every row that serves `mode`.
    static void Install(BackendMode mode);
};

}  // namespace callsim
