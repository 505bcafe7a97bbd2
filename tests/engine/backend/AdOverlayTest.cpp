// The ad network's overlay as the window shows it: drawn offscreen by the renderer over the app, with pointer
// input going through the router the window loop uses. The app under it is one full-screen button, so any
// tap that reaches the app is counted.
#include "engine/ui/AdOverlay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/ScreenshotCommand.h"
#include "app/WindowLoop.h"
#include "engine/backend/sdl/AdOverlayDrawer.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdPointerRouter.h"
#include "support/TestWorld.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;
constexpr Color32 kApp{0, 200, 0};

// Builds the app's full-screen button on a 200 x 400 screen, whose canvas units are its pixels.
void BuildApp(Runtime& rt, int& clicks) {
    rt.GetDevice().screenWidth = kWidth;
    rt.GetDevice().screenHeight = kHeight;
    rt.CreateSceneObject("EventSystem").AddComponent<EventSystem>();
    auto& canvas = rt.CreateSceneObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
    auto& backdrop = rt.CreateSceneObject("Backdrop", &canvas.GetTransform());
    auto& layout = backdrop.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
    layout.sizeDelta = {kWidth, kHeight};
    backdrop.AddComponent<Image>().color = kApp;
    backdrop.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
}

class AdOverlayTest : public ::testing::Test {
  protected:
    AdOverlayTest() {
        BuildApp(world.rt, clicks);
        renderer.SetAdOverlaySource([this] { return network.Overlay(); });
        network.Settings().viewerCloses = true;
        network.Settings().watchSeconds = 3;
        network.onInterstitialAdOpened.Add([this] { events.push_back("inter opened"); });
        network.onInterstitialAdClosed.Add([this] { events.push_back("inter closed"); });
        network.onRewardedVideoAdOpened.Add([this] { events.push_back("rv opened"); });
        network.onRewardedVideoAdRewarded.Add(
            [this](const sdk::AdPlacement&) { events.push_back("rv rewarded"); });
        network.onRewardedVideoAdClosed.Add([this] { events.push_back("rv closed"); });
        network.Init("key");
        network.LoadInterstitial();
        world.Seconds(1.2);
    }

    // The pixel at screen point (x, y), y up from the bottom, after drawing a frame.
    Color32 At(int x, int y) {
        renderer.Draw();
        return target.PixelAt(x, kHeight - 1 - y);
    }
    int CountApp() {
        renderer.Draw();
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                n += target.PixelAt(x, y) == kApp;
        }
        return n;
    }
    static Vec2 CloseCentre() { return AdOverlay::CloseControl(kWidth, kHeight).Center(); }
    // Inside the close control's square but clear of its cross: the face shows here, or the backdrop when
    // the control is not there.
    Color32 CloseFace() {
        const Rect c = AdOverlay::CloseControl(kWidth, kHeight);
        return At(static_cast<int>(c.Center().x), static_cast<int>(c.y + c.height * 0.15f));
    }
    Color32 Backdrop() { return At(2, 2); }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    TestWorld world;
    int clicks = 0;
    std::vector<std::string> events;
    OffscreenTarget target{kWidth, kHeight};
    SdlRenderer renderer{world.rt, target.Renderer()};
    sdk::AdNetwork& network = sdk::AdNetwork::For(world.rt);
    sdk::AdPointerRouter router{world.rt};
};

TEST_F(AdOverlayTest, AnInterstitialCoversTheAppAndOffersItsCloseOnlyOnceItsCountdownEnds) {
    EXPECT_EQ(CountApp(), kWidth * kHeight);
    network.ShowInterstitial();
    world.Frames(1);
    EXPECT_EQ(CountApp(), 0);
    EXPECT_EQ(CloseFace(), Backdrop());
    // No close control yet, so a tap where it will be closes nothing.
    router.Tap(CloseCentre());
    world.Seconds(2.5);
    EXPECT_EQ(network.Showing(), sdk::AdKind::Interstitial);
    EXPECT_EQ(CloseFace(), Backdrop());
    // The countdown is over: the control is there, and the advertisement waits for the viewer.
    world.Seconds(0.6);
    EXPECT_NE(CloseFace(), Backdrop());
    world.Seconds(10);
    EXPECT_EQ(network.Showing(), sdk::AdKind::Interstitial);
    EXPECT_EQ(CountApp(), 0);
    EXPECT_THAT(Take(), ElementsAre("inter opened"));
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

TEST_F(AdOverlayTest, ATapOnTheCloseControlClosesTheInterstitialAndTheCloseEventFollows) {
    network.ShowInterstitial();
    world.Seconds(3.1);
    EXPECT_THAT(Take(), ElementsAre("inter opened"));
    // A press that slides off the control before its release is no tap on it.
    router.PointerDown(CloseCentre());
    router.PointerMove({100, 200});
    router.PointerUp({100, 200});
    EXPECT_EQ(network.Showing(), sdk::AdKind::Interstitial);

    router.Tap(CloseCentre());
    EXPECT_EQ(network.Showing(), std::nullopt);
    EXPECT_THAT(Take(), IsEmpty());
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("inter closed"));
    EXPECT_EQ(CountApp(), kWidth * kHeight);
    // The taps on the advertisement never reached the button beneath; the next one does.
    EXPECT_EQ(clicks, 0);
    router.Tap(CloseCentre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdOverlayTest, NoTapOrGestureReachesTheAppWhileAnAdvertisementShows) {
    // A press the app took just before the advertisement came: its release lands on the advertisement.
    router.PointerDown({100, 200});
    network.ShowInterstitial();
    world.Frames(1);
    router.PointerUp({100, 200});
    EXPECT_FALSE(EventSystem::Current()->IsPressed());
    for (const Vec2 p : {Vec2{100, 200}, Vec2{2, 2}, Vec2{199, 399}, CloseCentre()})
        router.Tap(p);
    router.PointerDown({100, 100});
    router.PointerMove({100, 300});
    router.PointerUp({100, 100});
    world.Seconds(3.1);
    router.Tap({100, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(network.Showing(), sdk::AdKind::Interstitial);

    // Once it has closed, taps reach the app again, the event system not stuck on an old press.
    router.Tap(CloseCentre());
    world.Frames(1);
    router.Tap({100, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdOverlayTest, ARewardedVideoCanBeClosedAtOnceButRewardsOnlyWhenWatchedToItsEnd) {
    struct Case {
        double watched;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{0.5, {"rv opened", "rv closed"}}, Case{2.9, {"rv opened", "rv closed"}},
                          Case{3.1, {"rv opened", "rv rewarded", "rv closed"}}}) {
        // The network loads the next rewarded video by itself after each show.
        world.Seconds(1.2);
        ASSERT_TRUE(network.IsRewardedVideoAvailable());
        network.ShowRewardedVideo();
        world.Frames(1);
        EXPECT_EQ(CountApp(), 0) << c.watched;
        // Its close control is there from the start.
        EXPECT_NE(CloseFace(), Backdrop()) << c.watched;
        world.Seconds(c.watched);
        router.Tap(CloseCentre());
        world.Frames(1);
        EXPECT_EQ(Take(), c.expected) << c.watched;
        EXPECT_EQ(CountApp(), kWidth * kHeight) << c.watched;
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(AdOverlayTest, AVisibleBannerIsAStripAtItsEdgeThatTakesItsOwnTaps) {
    for (const auto edge : {sdk::BannerEdge::Top, sdk::BannerEdge::Bottom}) {
        network.LoadBanner(sdk::BannerSize::Smart, edge);
        // Not loaded yet: nothing shows.
        EXPECT_EQ(CountApp(), kWidth * kHeight);
        world.Seconds(1.2);
        const Rect strip = AdOverlay::BannerStrip(
            edge == sdk::BannerEdge::Top ? AdOverlay::Edge::Top : AdOverlay::Edge::Bottom, kWidth, kHeight);
        const int inside = static_cast<int>(strip.Center().y);
        const int opposite = edge == sdk::BannerEdge::Top ? 2 : kHeight - 3;
        EXPECT_NE(At(2, inside), kApp);
        EXPECT_NE(At(kWidth - 3, inside), kApp);
        EXPECT_EQ(At(2, opposite), kApp);
        EXPECT_EQ(At(100, 200), kApp);
        EXPECT_EQ(CountApp(), kWidth * kHeight - static_cast<int>(strip.width * strip.height));
        router.Tap({2, static_cast<float>(inside)});
        EXPECT_EQ(clicks, 0);
        // Beside the strip the app takes taps as usual.
        router.Tap({100, 200});
        EXPECT_EQ(clicks, 1);
        clicks = 0;

        network.HideBanner();
        EXPECT_EQ(CountApp(), kWidth * kHeight);
        router.Tap({2, static_cast<float>(inside)});
        EXPECT_EQ(clicks, 1);
        clicks = 0;
        network.DisplayBanner();
    }
}

TEST(AdOverlayDrawerTest, WithoutAFontTheShapesStillShowAndTheProblemIsOneErrorLine) {
    TestWorld world;
    OffscreenTarget target{kWidth, kHeight};
    AdOverlayDrawer drawer(
        target.Renderer(), [] { return static_cast<SdlFontFace*>(nullptr); }, "no-such-font.ttf",
        world.rt.GetLog());
    AdOverlay overlay;
    overlay.fullScreen = AdOverlay::FullScreen::Interstitial;
    overlay.closable = true;
    drawer.Draw(overlay);
    drawer.Draw(overlay);
    EXPECT_NE(target.PixelAt(2, 2), Color32(0, 0, 0, 0));
    const Vec2 close = AdOverlay::CloseControl(kWidth, kHeight).Center();
    EXPECT_NE(target.PixelAt(static_cast<int>(close.x), kHeight - 1 - static_cast<int>(close.y)),
              target.PixelAt(2, 2));
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_THAT(world.Errors()[0], testing::HasSubstr("no-such-font.ttf"));
}

TEST(AdOverlayScreenshotTest, TheScreenshotShowsTheAdvertisementOverTheApp) {
    TestWorld world;
    int clicks = 0;
    BuildApp(world.rt, clicks);
    sdk::AdNetwork& network = sdk::AdNetwork::For(world.rt);
    network.Init("key");
    world.Seconds(1.2);
    std::ostringstream out;
    callsim::Driver driver(world.rt, out);
    callsim::ScreenshotCommand::Register(driver);
    const auto dir = TestWorld::NewTempDir("ad-screenshot");
    // The app alone, then the rewarded video over it.
    const auto CountApp = [&](const std::filesystem::path& file) {
        driver.Execute("screenshot \"" + file.string() + "\"");
        SDL_Surface* picture = IMG_Load(file.c_str());
        EXPECT_NE(picture, nullptr) << IMG_GetError() << out.str();
        if (!picture)
            return -1;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(picture);
        int n = 0;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                n += Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]) == kApp;
        }
        SDL_FreeSurface(rgba);
        return n;
    };
    EXPECT_EQ(CountApp(dir / "app.png"), kWidth * kHeight);
    network.ShowRewardedVideo();
    world.Frames(1);
    EXPECT_EQ(CountApp(dir / "ad.png"), 0);
    EXPECT_EQ(driver.ErrorCount(), 0) << out.str();
    std::filesystem::remove_all(dir);
}

void PushButton(Uint32 type, Vec2 screen, int windowHeight) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(screen.x);
    // Window rows count from the top.
    e.button.y = windowHeight - 1 - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
}

TEST(AdOverlayWindowTest, TheWindowSendsTapsOnAnAdvertisementToItAndLetsItWaitForTheViewer) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestWorld world;
    callsim::WindowLoop window(world.rt);
    std::ostringstream err;
    ASSERT_TRUE(window.Open(err)) << err.str();
    const int w = world.rt.GetDevice().screenWidth, h = world.rt.GetDevice().screenHeight;
    int clicks = 0;
    BuildApp(world.rt, clicks);
    world.rt.GetDevice().screenWidth = w;
    world.rt.GetDevice().screenHeight = h;
    sdk::AdNetwork& network = sdk::AdNetwork::For(world.rt);
    EXPECT_TRUE(network.Settings().viewerCloses);
    network.Settings().loadSeconds = 0;
    network.Settings().watchSeconds = 0;
    network.Init("key");
    network.LoadInterstitial();
    world.Frames(2);
    network.ShowInterstitial();
    world.Frames(30);
    ASSERT_EQ(network.Showing(), sdk::AdKind::Interstitial);

    const Vec2 middle{static_cast<float>(w) / 2, static_cast<float>(h) / 2};
    const Vec2 close = AdOverlay::CloseControl(w, h).Center();
    for (const Vec2 p : {middle, close}) {
        PushButton(SDL_MOUSEBUTTONDOWN, p, h);
        PushButton(SDL_MOUSEBUTTONUP, p, h);
    }
    world.Frames(1);
    EXPECT_EQ(network.Showing(), std::nullopt);
    EXPECT_EQ(clicks, 0);
    PushButton(SDL_MOUSEBUTTONDOWN, middle, h);
    PushButton(SDL_MOUSEBUTTONUP, middle, h);
    world.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

}  // namespace
