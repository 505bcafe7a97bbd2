#include "engine/backend/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/backend/sdl/SdlMediaBackend.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/WindowTarget.h"
#include "engine/media/MediaSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
bool HasValue(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
}  // namespace

struct SdlWindow::State {
    Runtime* runtime = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;
    // The device backend this window installed; the media system owns it.
    SdlMediaBackend* media = nullptr;
    PointerInput* pointer = nullptr;
    bool videoStarted = false;
    // Start-up time is measured up to the first picture on screen, which one log line marks.
    bool drawnOnce = false;
    // Whether the presenter put a new picture on screen in its last call.
    bool drewLast = false;
    bool quit = false;
    bool minimised = false;
    // What the app was last told of its focus; a phone gives a starting app its focus, and a window without
    // a window manager (Xvfb) never hears of any, so the first frame tells the app it has it.
    bool focused = false;
    bool focusAnnounced = false;
    // The finger that drives the pointer; -1 when none is down.
    SDL_FingerID finger = -1;
    int refreshRate = 60;

    ~State() {
        drawer.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The drawable size in pixels becomes the device's screen, so canvases scale to it.
    void UpdateScreen() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w > 0 && h > 0) {
            runtime->GetDevice().screenWidth = w;
            runtime->GetDevice().screenHeight = h;
        }
        float ddpi = 0;
        if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(window), 0), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0)
            runtime->GetDevice().dpi = ddpi;
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window), 0), &mode) == 0 &&
            mode.refresh_rate > 0)
            refreshRate = mode.refresh_rate;
    }

    // Window points (top-left origin) to screen pixels from the bottom-left.
    Vec2 FromWindow(float x, float y) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
        const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
        return {x * sx, static_cast<float>(ph) - y * sy};
    }
    // Touch positions are fractions of the window.
    Vec2 FromTouch(float fx, float fy) const {
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        return {fx * static_cast<float>(pw), (1 - fy) * static_cast<float>(ph)};
    }

    static PointerButton Button(Uint8 button) {
        switch (button) {
            case SDL_BUTTON_RIGHT:
                return PointerButton::Right;
            case SDL_BUTTON_MIDDLE:
                return PointerButton::Middle;
            default:
                return PointerButton::Left;
        }
    }

    void Handle(const SDL_Event& e) {
        PointerInput& events = *pointer;
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                HandleWindow(e.window);
                break;
            // Some drivers lose textures (a device reset, render targets on some): they are made again.
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (drawer)
                    drawer->TexturesLost();
                break;
            // Touch screens also make mouse events; those are left out so a touch counts once.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    events.PointerDown(
                        FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        Button(e.button.button));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    events.PointerMove(
                        FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    events.PointerUp(
                        FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        Button(e.button.button));
                break;
            // Text comes composed (an accent key, an input method), as UTF-8.
            case SDL_TEXTINPUT:
                events.TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    events.KeyPress(EditKey::Backspace);
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    events.KeyPress(EditKey::Enter);
                break;
            case SDL_FINGERDOWN:
                if (finger < 0) {
                    finger = e.tfinger.fingerId;
                    events.PointerDown(FromTouch(e.tfinger.x, e.tfinger.y), PointerButton::Left);
                }
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId == finger)
                    events.PointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId == finger) {
                    finger = -1;
                    events.PointerUp(FromTouch(e.tfinger.x, e.tfinger.y), PointerButton::Left);
                }
                break;
            default:
                break;
        }
    }

    // Each change once: a window manager's gain right after the first frame's is not a second one.
    void SetFocus(bool now) {
        focusAnnounced = true;
        if (focused == now)
            return;
        focused = now;
        runtime->NotifyFocus(now);
    }

    void Redraw() {
        if (drawer)
            drawer->Invalidate();
    }

    void HandleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                UpdateScreen();
                Redraw();
                break;
            // What the window showed may be gone: the next frame draws in full.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                Redraw();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimised) {
                    minimised = true;
                    runtime->NotifyPause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                Redraw();
                if (minimised) {
                    minimised = false;
                    runtime->NotifyPause(false);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                SetFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                SetFocus(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            default:
                break;
        }
    }
};

SdlWindow::SdlWindow(Runtime& runtime) : runtime_(runtime), state_(std::make_shared<State>()) {
    state_->runtime = &runtime_;
}

SdlWindow::~SdlWindow() {
    // Sources and players still holding the device backend go back to the recorder before the window closes.
    if (state_->drawer)
        MediaSystem::Of(runtime_).SetBackend(nullptr);
}

std::unique_ptr<PlatformWindow> SdlWindow::Make(Runtime& runtime) {
    return std::make_unique<SdlWindow>(runtime);
}

bool SdlWindow::Open(const WindowSettings& settings, PointerInput& pointer, std::ostream& err) {
    State& s = *state_;
    // SDL falls back to drivers that show nothing when there is no display; only a driver asked for by name
    // may be one of those. Without any display variable SDL is not even tried, so no library complains.
    const bool driverAsked = HasValue("SDL_VIDEODRIVER");
    if (!driverAsked && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY")) {
        err << settings.noDisplayMessage << '\n';
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err << settings.noDisplayMessage << '\n';
        return false;
    }
    s.videoStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverAsked && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        err << settings.noDisplayMessage << '\n';
        return false;
    }
    s.window = WindowTarget::OpenWindow(settings.title, settings.width, settings.height);
    if (!s.window) {
        err << settings.noDisplayMessage << '\n';
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, settings.minWidth, settings.minHeight);
    s.renderer = WindowTarget::OpenRenderer(s.window);
    if (!s.renderer) {
        err << "callsim: error: the window opened but nothing can be drawn in it; run with --headless "
               "instead\n";
        return false;
    }
    s.UpdateScreen();

    auto media = std::make_unique<SdlMediaBackend>(runtime_.GetLog(), &runtime_.GetMainThreadQueue());
    SdlMediaBackend* backend = media.get();
    s.media = backend;
    s.UpdateScreen();
    MediaSystem::Of(runtime_).SetBackend(std::move(media));
    s.drawer = std::make_unique<SdlRenderer>(runtime_, s.renderer);
    // The window's textures last as long as the sprites: their decoded pixels need not stay beside them.
    s.drawer->ReleaseSpritePixels(true);
    s.drawer->SetVideoSource([backend] { return backend->CurrentVideoFrame(); });
    // The texture keeps the picture on screen, so the decoder need not: it makes the next one in its buffer.
    s.drawer->SetVideoHandback([backend](const VideoFrame& picture) { backend->LetGoVideoFrame(picture); },
                               [backend] { return backend->RestoreVideoFrame(); });
    s.pointer = &pointer;
    // On a desktop the keyboard types into whichever field has the focus.
    SDL_StartTextInput();

    // Input and window events come in step 1 of each frame, drawing happens in step 7.
    std::weak_ptr<State> weak = state_;
    runtime_.AddEventSource([weak] {
        if (auto state = weak.lock()) {
            if (!state->focusAnnounced)
                state->SetFocus(true);
            SDL_Event e;
            while (SDL_PollEvent(&e))
                state->Handle(e);
        }
    });
    runtime_.AddPresenter([weak] {
        if (auto state = weak.lock(); state && state->drawer) {
            // A frame that would look as the last one is not drawn again: at rest the loop only waits.
            state->drewLast = state->drawer->DrawIfChanged();
            if (!state->drewLast)
                return;
            SDL_RenderPresent(state->renderer);
            if (!state->drawnOnce) {
                state->drawnOnce = true;
                state->runtime->GetLog().Info("window: first frame drawn");
            }
        }
    });
    return true;
}

bool SdlWindow::IsOpen() const {
    return state_->drawer != nullptr;
}

void SdlWindow::SetAdOverlaySource(std::function<AdOverlay()> source) {
    if (state_->drawer)
        state_->drawer->SetAdOverlaySource(std::move(source));
}

bool SdlWindow::QuitRequested() const {
    return state_->quit;
}

void SdlWindow::RequestQuit() {
    state_->quit = true;
}

bool SdlWindow::LastFrameDrawn() const {
    return state_->drewLast;
}

int SdlWindow::RefreshRate() const {
    return state_->refreshRate;
}

void SdlWindow::Sleep(double seconds) {
    if (seconds > 0)
        SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

}  // namespace engine
