#pragma once
// The PlatformWindow over SDL2: a resizable window drawn at the display's full pixel density by
// SdlRenderer, sound and video through SdlMediaBackend. Mouse and touch become pointer input (a touch counts
// once: the mouse events SDL makes of it are left out; one finger drives the pointer). The drawable size in
// pixels becomes the device's screen, so canvases scale to it. Without a display variable SDL is not even
// tried, and a driver that shows nothing counts as no display unless it was asked for by name.

#include <functional>
#include <memory>

#include "engine/runtime/PlatformWindow.h"

namespace engine {

class SdlWindow final : public PlatformWindow {
  public:
    explicit SdlWindow(Runtime& runtime);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    static std::unique_ptr<PlatformWindow> Make(Runtime& runtime);

    bool Open(const WindowSettings& settings, PointerInput& pointer, std::ostream& err) override;
    bool IsOpen() const override;
    void SetAdOverlaySource(std::function<AdOverlay()> source) override;
    bool QuitRequested() const override;
    void RequestQuit() override;
    bool LastFrameDrawn() const override;
    int RefreshRate() const override;
    void Sleep(double seconds) override;

  private:
    struct State;
    Runtime& runtime_;
    // Shared with the event source and presenter given to the runtime, which outlive this object.
    std::shared_ptr<State> state_;
};

}  // namespace engine
