#pragma once
// The browser's frame loop. A page may not block: the browser calls `frame` once per display frame
// (requestAnimationFrame) and the call to Run never comes back to its caller, whose stack the browser takes
// over, so whatever the frames use must live on the heap. After each frame the preferences that changed in
// it start saving (BrowserStorage). The loop ends when `frame` returns false.
// Usage (main thread, once):
//   auto* window = new WindowLoop(*runtime);   // kept for the page's life
//   engine::web::BrowserLoop::Run([window] { return window->RunFrame(); });

#include <functional>

namespace engine::web {

class BrowserLoop {
  public:
    static void Run(std::function<bool()> frame);
};

}  // namespace engine::web
