// Every control of every screen can be tapped: the app's scenes are walked through the driver (the one input
// path a finger takes), pop-ups open, at several window shapes with the banner at the bottom and at the top,
// and at every stop each active, interactable button must take a tap at its centre: on screen, under no part
// of an advertisement, and with nothing else on top of it. The same walks measure every text drawn: its
// glyphs at least kLegiblePixels high on a 1x display, and its lines inside its own rect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Driver.h"
#include "app/UiCommands.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiGeometry.h"
#include "framework/VyrInitView.h"
#include "framework/VyrView.h"
#include "framework/VyrViewInfoSystem.h"
#include "screens/JVONextView.h"
#include "screens/JVOVideoPlayer.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdPointerRouter.h"
#include "support/TestWorld.h"
#include "tsdk/ads/AdsServices.h"
#include "tsdk/ads/BannerPosition.h"
#include "tsdk/ads/InstallStartupHooks.h"

namespace {

using engine::SceneObject;
using engine::UiGeometry;
using engine::Vec2;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each walk is driver lines; "check" sweeps the screen as it stands. Advertisements other than the banner do
// not fill, so every move happens at once. The loading bar takes 2 s, the banner 1 s to load.
const std::map<std::string, std::string> kWalks = {
    {"Main", R"(seconds 1.2
check
seconds 1.3
check
tap startBtn
frames 2
check
tap nextBtn
frames 2
check
tap nextBtn
frames 2
check
tap chatBtn
frames 2
check
tap Questions/0
seconds 1.2
check
tap ResetBtn
frames 2
tap TopBar/callAudioBtn
frames 2
check
tap startCallBtn
seconds 1
check
tap stopCallBtn
frames 2
tap callVideoBtn
frames 2
check
tap startCallBtn
seconds 1
check
tap stopCallBtn
frames 2
tap settingsBtn
frames 2
check
tap JOVCallerSettingsView/Name
frames 1
check
tap delay10Btn
frames 1
tap JOVCallerSettingsView/backBtn
frames 2
seconds 10
check
tap startCallBtn
seconds 1
check
tap stopCallBtn
frames 2
tap JOVMenuView/backBtn
frames 2
check
)"},
    {"AdTest", R"(seconds 1.5
check
tap HideBanner
frames 2
check
tap ShowBanner
frames 2
check
)"},
    {"Gallery", R"(seconds 1.5
check
tap DemoView2/Next
frames 2
check
tap DemoView1/Next
frames 2
check
tap buttonFreeSpin
seconds 1
check
seconds 8
check
tap VyrPickerWheelPopUp/Close
frames 2
tap DailyReward
frames 2
check
tap VyrDailyRewardPopUp/Panel/Close
frames 2
check
)"},
};

// The screens each walk must have shown (registered names); together they are every row of every scene's
// registry.
const std::map<std::string, std::set<std::string>> kScreens = {
    {"Main",
     {"JOVLoadView", "JOVHomeView", "JVONextView", "JOVMenuView", "JVOChatView", "JOVCallAudioView",
      "JVOCallVideoView", "JOVCallerSettingsView", "JOVScheduledCallView"}},
    {"AdTest", {}},
    {"Gallery",
     {"DemoView1", "DemoView2", "VyrUIManagerV2.VyrPickerWheelPopUp", "VyrUIManagerV2.VyrDailyRewardPopUp"}},
};

// At least this many buttons are swept in each walk (the chat alone has 12).
const std::map<std::string, int> kLeastChecked = {{"Main", 40}, {"AdTest", 12}, {"Gallery", 12}};

struct Shape {
    const char* name;
    int width;
    int height;
};

const Shape kShapes[] = {
    {"9:16", 1080, 1920},  {"3:4", 1080, 1440},   {"1:1", 1080, 1080},   {"16:9", 1920, 1080},
    {"360x480", 360, 480}, {"360x640", 360, 640}, {"853x480", 853, 480},
};

// The smallest font size, in pixels, that a text may be drawn at: 11 px is the least that stays legible on a
// 1x display at arm's length.
constexpr float kLegiblePixels = 11;

std::string Point(Vec2 p) {
    std::ostringstream text;
    text << "(" << p.x << ", " << p.y << ")";
    return text.str();
}

// The scene object of the screen or pop-up that holds the object (itself included), or nullptr.
const SceneObject* ViewOf(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = UiGeometry::Parent(*at)) {
        if (at->GetComponent<VyrView>())
            return at;
    }
    return nullptr;
}

// Why a tap at the button's centre would not reach it; empty when it would.
std::string WhyUnreachable(engine::Runtime& runtime, const SceneObject& button) {
    const engine::Canvas* canvas = UiGeometry::OuterCanvas(button);
    if (!canvas)
        return "no canvas";
    const Vec2 at = canvas->CanvasToScreen(UiGeometry::Place(button).Center());
    const engine::Device& device = runtime.GetDevice();
    if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(device.screenWidth) ||
        at.y >= static_cast<float>(device.screenHeight))
        return "centre " + Point(at) + " off screen";
    if (const std::string taker = sdk::AdPointerRouter::For(runtime).TakerAt(at); !taker.empty())
        return "covered by " + taker + " at " + Point(at);
    const engine::Graphic* hit = nullptr;
    if (UiGeometry::Reaches<engine::ClickHandler>(runtime, button, at, &hit))
        return "";
    if (!hit)
        return "nothing takes the tap at " + Point(at);
    // A pop-up or a later screen over the button's own screen is meant to keep it from the finger.
    const SceneObject* over = ViewOf(hit->GetSceneObject());
    const SceneObject* own = ViewOf(button);
    if (over && own && over != own && !UiGeometry::IsWithin(*own, *over))
        return "";
    return "covered by " + hit->GetSceneObject().GetPath();
}

class Sweep {
  public:
    // Walks `walk`, or the scene's own walk when it is empty.
    Sweep(const std::string& scene, Shape shape, TSDK::BannerPosition edge, bool safeArea,
          const std::string& walk = {}) {
        TSDK::Ads::AdsServices::Clear();
        // The intro pages count their showings in a static; each walk starts at the first page.
        JVONextView::nextView = 0;
        engine::Device& device = world.rt.GetDevice();
        device.screenWidth = shape.width;
        device.screenHeight = shape.height;
        world.rt.GetResources().Add("ironsource_conf",
                                    std::make_unique<engine::TextAsset>(
                                        R"({"AndroidKey": "k", "UseBanner": true, "BannerPosition": )" +
                                        std::to_string(static_cast<int>(edge)) + "}"));
        sdk::AdNetworkSettings& ads = sdk::AdNetwork::For(world.rt).Settings();
        ads.fillInterstitial = false;
        ads.fillRewarded = false;
        TSDK::Ads::InstallStartupHooks(world.rt);
        world.rt.RunStartupHooks();
        world.rt.LoadScene(scene);
        if (!safeArea) {
            for (engine::Canvas* canvas : UiGeometry::CanvasesInOrder(world.rt))
                canvas->honourSafeArea = false;
        }
        callsim::UiCommands::Register(driver);
        Walk(walk.empty() ? kWalks.at(scene) : walk);
    }
    ~Sweep() { TSDK::Ads::AdsServices::Clear(); }

    engine::Runtime& Runtime() { return world.rt; }

    // "at stop N: path: why", one a button that a tap would miss, and the driver's error lines.
    std::vector<std::string> problems;
    std::set<std::string> shown;
    bool bannerSeen = false;
    // Buttons swept, counted at every stop.
    int checked = 0;
    // The smallest text drawn, in pixels, and where; texts that do not fit their rect.
    float smallestText = 1e9f;
    std::string smallestWhere;
    std::vector<std::string> overflowing;

  private:
    void Walk(const std::string& script) {
        std::istringstream lines(script);
        int stop = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line == "check") {
                Check(++stop);
                continue;
            }
            const int errors = driver.ErrorCount();
            out.str("");
            driver.Execute(line);
            if (driver.ErrorCount() != errors)
                problems.push_back("after stop " + std::to_string(stop) + ": " + out.str());
        }
    }

    void Check(int stop) {
        bannerSeen = bannerSeen || sdk::AdNetwork::For(world.rt).Overlay().banner.has_value();
        for (SceneObject* root : world.rt.Roots())
            Visit(*root, stop);
        for (const engine::Canvas* canvas : UiGeometry::CanvasesInOrder(world.rt)) {
            UiGeometry::Walk(*canvas, [&](const SceneObject& object, const engine::UiPlacement& at,
                                          const engine::Rect*) { MeasureTexts(*canvas, object, at, stop); });
        }
    }

    // The size each text is drawn at (as the renderer makes its glyphs), and whether its lines fit its rect
    // (a text inside a scrolled list may lie outside the list: the list's mask cuts it, by design).
    void MeasureTexts(const engine::Canvas& canvas, const SceneObject& object, const engine::UiPlacement& at,
                      int stop) {
        for (engine::TextLabel* label : object.GetComponents<engine::TextLabel>()) {
            if (!label->IsActiveAndEnabled() || label->text.empty() || label->color.a == 0)
                continue;
            const float pixels =
                static_cast<float>(label->size) * canvas.ScaleFactor() * at.toCanvas.AxisScale().y;
            const std::string where = "stop " + std::to_string(stop) + ": " + object.GetPath();
            if (pixels < smallestText) {
                smallestText = pixels;
                smallestWhere = where;
            }
            engine::Font& font = label->ResolvedFont();
            const float tall = label->PreferredHeight(at.rect.width);
            float wide = 0;
            for (const std::string& line : label->Lines(at.rect.width))
                wide = std::max(wide, font.MeasureWidth(line, label->size));
            // Half a unit of slack for the font's rounding.
            if (tall > at.rect.height + 0.5f || wide > at.rect.width + 0.5f) {
                std::ostringstream text;
                text << where << " \"" << label->text << "\" needs " << wide << " x " << tall << " in "
                     << at.rect.width << " x " << at.rect.height;
                overflowing.push_back(text.str());
            }
        }
    }

    void Visit(const SceneObject& object, int stop) {
        if (!object.IsActiveInHierarchy())
            return;
        if (const auto* view = object.GetComponent<VyrView>())
            shown.insert(world.rt.Types().NameOf(typeid(*view)));
        if (const auto* button = object.GetComponent<engine::Button>();
            button && button->IsActiveAndEnabled() && button->interactable) {
            ++checked;
            if (const std::string why = WhyUnreachable(world.rt, object); !why.empty())
                problems.push_back("at stop " + std::to_string(stop) + ": " + object.GetPath() + ": " + why);
        }
        const engine::Transform& t = object.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
            Visit(t.GetChild(i)->GetSceneObject(), stop);
    }

    TestWorld world;
    std::ostringstream out;
    callsim::Driver driver{world.rt, out};
};

TEST(ReachabilitySweepTest, EveryButtonOfEveryScreenTakesATapAtEveryShapeWithTheBannerAtEitherEdge) {
    for (const auto& [scene, walk] : kWalks) {
        for (const Shape& shape : kShapes) {
            for (const auto edge : {TSDK::BannerPosition::Bottom, TSDK::BannerPosition::Top}) {
                SCOPED_TRACE(scene + " at " + shape.name + ", banner at the " +
                             (edge == TSDK::BannerPosition::Top ? "top" : "bottom"));
                const Sweep sweep(scene, shape, edge, true);
                EXPECT_THAT(sweep.problems, IsEmpty());
                EXPECT_TRUE(sweep.bannerSeen);
                EXPECT_GE(sweep.checked, kLeastChecked.at(scene));
                for (const std::string& screen : kScreens.at(scene))
                    EXPECT_THAT(sweep.shown, Contains(screen));
            }
        }
    }
}

// Every text of every screen is legible and fits its rect at every shape, the smallest windows (where the
// canvas is squattest and scaled furthest down) among them.
TEST(ReachabilitySweepTest, EveryTextIsLegibleAndFitsAtEveryShape) {
    for (const auto& [scene, walk] : kWalks) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(scene + " at " + shape.name);
            const Sweep sweep(scene, shape, TSDK::BannerPosition::Bottom, true);
            EXPECT_GE(sweep.smallestText, kLegiblePixels) << sweep.smallestWhere;
            EXPECT_THAT(sweep.overflowing, IsEmpty());
        }
    }
}

// How far down the backdrop clips her mouth reaches, as a share of the picture's height: the open mouth's
// lower lip, with her head at its lowest nod and breath, is 707 px down the 1280-px picture
// (scripts/make-portrait.py).
constexpr float kMouthFromTop = 708.0f / 1280.0f;

// The first intro page's card leaves her mouth clear: wherever the card lies over the video behind it, its
// top edge is below the lowest her mouth reaches, the video covering its part of the screen as the renderer
// draws it (its shape kept, centred, what sticks out cut off).
TEST(ReachabilitySweepTest, TheIntroCardStartsBelowHerMouthAtEveryShape) {
    for (const Shape& shape : kShapes) {
        for (const auto edge : {TSDK::BannerPosition::Bottom, TSDK::BannerPosition::Top}) {
            SCOPED_TRACE(std::string(shape.name) + ", banner at the " +
                         (edge == TSDK::BannerPosition::Top ? "top" : "bottom"));
            Sweep sweep("Main", shape, edge, true, "seconds 2.5\ntap startBtn\nframes 2\n");
            ASSERT_THAT(sweep.problems, IsEmpty());
            engine::Runtime& rt = sweep.Runtime();
            const auto* intro = rt.FindFirst<JVONextView>();
            ASSERT_NE(intro, nullptr);
            const SceneObject* card = rt.FindByPath(intro->GetSceneObject().GetPath() + "/Card");
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(JVOVideoPlayer::Instance && JVOVideoPlayer::Instance->videoPlayer);
            const engine::VideoPlayer& video = *JVOVideoPlayer::Instance->videoPlayer;
            ASSERT_TRUE(video.IsActiveAndEnabled() && video.GetClip());

            const engine::Rect area = UiGeometry::BackdropArea(rt);
            const auto clipWidth = static_cast<float>(video.GetClip()->GetWidth());
            const auto clipHeight = static_cast<float>(video.GetClip()->GetHeight());
            const float pictureHeight =
                clipHeight * std::max(area.width / clipWidth, area.height / clipHeight);
            const float mouth = area.y + (area.height + pictureHeight) / 2 - kMouthFromTop * pictureHeight;

            const engine::Rect bounds = UiGeometry::Place(*card).Bounds();
            const Vec2 topLeft =
                UiGeometry::OuterCanvas(*card)->CanvasToScreen({bounds.x, bounds.y + bounds.height});
            if (topLeft.x >= area.x + area.width)
                continue;  // beside the picture, not over it
            EXPECT_LT(topLeft.y, mouth);
        }
    }
}

// The sweep sees what a finger meets: canvases laid out under the banner put the chat's Reset button (and,
// with the banner at the top, the chat's Back) under it.
TEST(ReachabilitySweepTest, ControlsUnderTheBannerAreFound) {
    // One app at a time: the ads manager is one per process.
    {
        const Sweep bottom("Main", kShapes[0], TSDK::BannerPosition::Bottom, false);
        EXPECT_THAT(bottom.problems,
                    Contains(HasSubstr("JVOChatView/Questions/ResetBtn: covered by the banner")));
    }
    const Sweep top("Main", kShapes[0], TSDK::BannerPosition::Top, false);
    EXPECT_THAT(top.problems, Contains(HasSubstr("JVOChatView/TopBar/backBtn: covered by the banner")));
}

// Every row of every scene's registry is a screen some walk shows.
TEST(ReachabilitySweepTest, TheWalksShowEveryRegisteredScreen) {
    std::set<std::string> walked;
    for (const auto& [scene, screens] : kScreens)
        walked.insert(screens.begin(), screens.end());
    for (const char* registry : {"Settings/ViewInfoSystem", "Gallery/ViewInfoSystem"}) {
        TestWorld world;
        const auto* rows = world.rt.GetResources().Load<VyrViewInfoSystem>(registry);
        ASSERT_NE(rows, nullptr) << registry;
        for (const auto& row : rows->ViewInfos)
            EXPECT_THAT(walked, Contains(row.ViewName)) << registry;
    }
}

}  // namespace
