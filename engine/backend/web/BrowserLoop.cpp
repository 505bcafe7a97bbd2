#include "engine/backend/web/BrowserLoop.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/backend/web/BrowserStorage.h"

namespace engine::web {

namespace {
void Step(void* arg) {
    auto& frame = *static_cast<std::function<bool()>*>(arg);
    const bool more = frame();
    // Within the frame of the write: the browser's save is asynchronous, so the sooner it starts the less a
    // closed tab can lose.
    BrowserStorage::SaveIfChanged();
    if (!more)
        emscripten_cancel_main_loop();
}
}  // namespace

void BrowserLoop::Run(std::function<bool()> frame) {
    // Lives as long as the page: the loop may call it until the tab closes.
    auto* kept = new std::function<bool()>(std::move(frame));
    // 0 frames per second: the display's own rate. The last argument hands the stack to the browser.
    emscripten_set_main_loop_arg(Step, kept, 0, 1);
}

}  // namespace engine::web
