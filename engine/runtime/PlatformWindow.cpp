/*
 * Opens no window itself: it hands the runtime to the installed backend's factory.
 */
#include "engine/runtime/PlatformWindow.h"

#include "engine/core/BackendSlot.h"

namespace engine {

std::unique_ptr<PlatformWindow> PlatformWindow::Make(Runtime& runtime) {
    return BackendSlot<WindowBackend>::Require("no window can be opened").make(runtime);
}

}  // namespace engine
