#include "engine/runtime/PlatformWindow.h"

#include "engine/core/Error.h"

namespace engine {

namespace {
PlatformWindow::Factory& InstalledFactory() {
    static PlatformWindow::Factory factory = nullptr;
    return factory;
}
}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::Make(Runtime& runtime) {
    if (!InstalledFactory())
        throw IoError("no window backend is installed: no window can be opened");
    return InstalledFactory()(runtime);
}

void PlatformWindow::SetFactory(Factory factory) {
    InstalledFactory() = factory;
}

}  // namespace engine
