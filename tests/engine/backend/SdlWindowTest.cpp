#include "app/WindowLoop.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/MediaSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records what reaches it: clicks, pause and focus notifications.
class Probe : public Component, public ClickHandler {
  public:
    std::vector<std::string> seen;
    void OnPointerClick(PointerEventData& data) override {
        seen.push_back("click " + std::to_string(static_cast<int>(data.position.x)) + "," +
                       std::to_string(static_cast<int>(data.position.y)));
    }

  protected:
    void OnPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

void Push(Uint32 type, auto&& fill) {
    SDL_Event e{};
    e.type = type;
    fill(e);
    SDL_PushEvent(&e);
}

void PushWindow(SDL_Window* window, Uint8 event) {
    Push(SDL_WINDOWEVENT, [&](SDL_Event& e) {
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = event;
    });
}

void PushButton(Uint32 type, int x, int y) {
    Push(type, [&](SDL_Event& e) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    });
}

TEST(WindowLoopTest, WithoutADisplaySaysHowToRunAndOpensNothing) {
    setenv("DISPLAY", "", 1);
    setenv("WAYLAND_DISPLAY", "", 1);
    unsetenv("SDL_VIDEODRIVER");
    TestWorld world;
    callsim::WindowLoop window(world.rt);
    std::ostringstream err;
    EXPECT_FALSE(window.Open(err));
    EXPECT_EQ(err.str(), callsim::WindowLoop::NoDisplayMessage() + "\n");
    EXPECT_THAT(err.str(), testing::AllOf(testing::HasSubstr("--headless"), testing::HasSubstr("xvfb-run")));
    // Nothing was installed: the runtime keeps its recording media backend.
    EXPECT_NE(RecordingMediaBackend::Of(world.rt), nullptr);
    window.Run();  // returns at once
}

TEST(WindowLoopTest, InputAndWindowEventsReachTheAppAndClosingEndsTheLoop) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestWorld world;
    callsim::WindowLoop window(world.rt);
    std::ostringstream err;
    ASSERT_TRUE(window.Open(err)) << err.str();
    EXPECT_EQ(RecordingMediaBackend::Of(world.rt), nullptr);
    // The portrait window's pixels are the device's screen.
    EXPECT_EQ(world.rt.GetDevice().screenWidth, 450);
    EXPECT_EQ(world.rt.GetDevice().screenHeight, 800);

    auto& canvas = world.rt.CreateSceneObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {450, 800};
    canvas.AddComponent<EventSystem>();
    // A button over the lower-left quarter of the window.
    auto& button = world.rt.CreateSceneObject("Button", &canvas.GetTransform());
    auto& layout = button.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
    layout.sizeDelta = {225, 400};
    button.AddComponent<Image>();
    auto& probe = button.AddComponent<Probe>();

    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    // Window rows count from the top: (100, 700) is 100 pixels above the bottom edge.
    PushButton(SDL_MOUSEBUTTONDOWN, 100, 700);
    PushButton(SDL_MOUSEBUTTONUP, 100, 700);
    PushButton(SDL_MOUSEBUTTONDOWN, 100, 100);  // over nothing
    PushButton(SDL_MOUSEBUTTONUP, 100, 100);
    PushWindow(sdlWindow, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(sdlWindow, SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(sdlWindow, SDL_WINDOWEVENT_RESTORED);
    PushWindow(sdlWindow, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(sdlWindow, SDL_WINDOWEVENT_FOCUS_GAINED);  // told once per change
    Push(SDL_QUIT, [](SDL_Event&) {});
    window.Run();
    // The first frame gives the app its focus, as a phone does at launch, before any input.
    EXPECT_THAT(probe.seen,
                testing::ElementsAre("focus", "click 100,100", "blur", "pause", "resume", "focus"));
    // One frame ran, drawn and presented, and the loop ended on the quit event.
    EXPECT_EQ(world.rt.GetTime().FrameCount(), 1);
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace
