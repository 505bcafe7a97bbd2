#pragma once
// The browser's frame loop. A page may not block: the browser calls `frame` once per display frame
// (requestAnimationFrame) and the call to Run never comes back to its caller, whose stack the browser takes
// over, so whatever the frames use must live on the heap. After each frame the preferences that changed in
// it start saving (BrowserStorage). The loop ends when `frame` says so.
// At rest the page is not woken at the display's rate: after half a second of frames that drew nothing the
// loop runs on every fourth display frame only, and at full rate again from the first frame that draws or
// the first touch, click or key (which Wake is called for), so an idle page costs a quarter as much and
// input is answered within that frame.
// Usage (main thread, once):
//   auto* window = new WindowLoop(*runtime);   // kept for the page's life
//   BrowserLoop::Run([window] { return window->RunFrame() ? (window->LastFrameDrawn() ? Drawn : Unchanged)
//                                                          : End; });

#include <functional>

namespace engine::web {

class BrowserLoop {
  public:
    enum class Frame { Drawn, Unchanged, End };

    static void Run(std::function<Frame()> frame);
    // Back to the display's rate (called by the page's input listeners).
    static void Wake();
};

}  // namespace engine::web
