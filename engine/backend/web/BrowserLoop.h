#pragma once
// The browser's frame loop. A page may not block: the browser calls `frame` once per display frame
// (requestAnimationFrame) and the call to Run never comes back to its caller, whose stack the browser takes
// over, so whatever the frames use must live on the heap. After each frame the preferences that changed in
// it start saving (BrowserStorage). The loop ends when `frame` says so.
// At rest the page is not woken at the display's rate: after half a second of frames that drew nothing the
// loop runs on a timer, 15 frames a second, and asks for no animation frames (each of which the browser
// would make a frame for), and at the display's rate again from the first frame that draws or on the
// display's next frame after a touch, click or key (which Wake is called for), so an idle page costs little
// and input is answered as soon as at full rate.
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
