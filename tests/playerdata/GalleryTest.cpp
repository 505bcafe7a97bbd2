// The Gallery scene as packaged (Resources/Scenes/Gallery.scene.json and its templates), driven by taps at
// the centre of controls through the scene's event system, as a finger or the headless driver would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PlayerDataWorld.h"
#include "engine/core/Transform.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/TextLabel.h"
#include "framework/DemoView1.h"
#include "framework/DemoView2.h"
#include "framework/VyrWindow.h"
#include "playerdata/VyrDailyRewardPopUp.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "playerdata/VyrPickerWheelPopUp.h"
#include "util/VyrDate.h"
#include "util/VyrNumber.h"

namespace {

using namespace std::chrono_literals;
using engine::Ref;
using SpinStatus = VyrLuckyWheelManager::SpinStatus;

class Gallery {
  public:
    explicit Gallery(PlayerDataLaunches& app, std::chrono::seconds later = 0s) : world(app.Launch(later)) {
        world->rt.LoadScene("Gallery");
        world->Frames(2);
    }

    // The first object active in the hierarchy whose path ends with `suffix`, roots in order, pre-order.
    engine::SceneObject* Find(const std::string& suffix) const {
        for (engine::SceneObject* root : world->rt.Roots()) {
            if (engine::SceneObject* found = FindUnder(*root, suffix))
                return found;
        }
        return nullptr;
    }
    // A tap at the centre of the control's rect, which must be what the pointer hits there.
    void Tap(const std::string& suffix) {
        engine::SceneObject* control = Find(suffix);
        ASSERT_NE(control, nullptr) << suffix;
        const engine::Vec2 centre = control->GetComponent<engine::RectLayout>()->GetRect().Center();
        engine::EventSystem* events = engine::EventSystem::Current();
        ASSERT_NE(events, nullptr);
        engine::Graphic* hit = events->Raycast(centre);
        ASSERT_NE(hit, nullptr) << suffix;
        ASSERT_TRUE(hit->GetTransform().IsChildOf(control->GetTransform()) ||
                    &hit->GetSceneObject() == control)
            << suffix << " is covered by " << hit->GetSceneObject().GetPath();
        events->Tap(centre);
    }
    std::string Text(const std::string& suffix) const {
        engine::SceneObject* object = Find(suffix);
        return object ? object->GetComponent<engine::TextLabel>()->text : "<no " + suffix + ">";
    }
    bool Shown(const std::string& suffix) const { return Find(suffix) != nullptr; }
    VyrLuckyWheelManager& Wheel() const { return *VyrLuckyWheelManager::Instance; }
    VyrUIManagerV2::VyrPickerWheelPopUp* PopUp() const {
        engine::SceneObject* object = Find("VyrPickerWheelPopUp");
        return object ? object->GetComponent<VyrUIManagerV2::VyrPickerWheelPopUp>() : nullptr;
    }
    void OpenWheel() {
        Tap("DemoView2/Next");
        Tap("DemoView1/Next");
        world->Frames(1);  // the pop-up's first frame binds its buttons and label
    }
    // The amount of the segment that winText names.
    int AmountWon() const {
        for (const auto& segment : PopUp()->PickerWheelItemInfos) {
            if (segment.NameItem == Text("WinText"))
                return segment.Amount;
        }
        ADD_FAILURE() << "no segment is named '" << Text("WinText") << "'";
        return 0;
    }

    std::unique_ptr<TestWorld> world;

  private:
    static engine::SceneObject* FindUnder(engine::SceneObject& object, const std::string& suffix) {
        if (!object.IsActiveInHierarchy())
            return nullptr;
        const std::string path = object.GetPath();
        if (path == suffix || (path.size() > suffix.size() && path.ends_with("/" + suffix)))
            return &object;
        for (int i = 0; i < object.GetTransform().ChildCount(); ++i) {
            if (engine::SceneObject* found =
                    FindUnder(object.GetTransform().GetChild(i)->GetSceneObject(), suffix))
                return found;
        }
        return nullptr;
    }
};

TEST(GalleryTest, TheSceneStartsOnDemoView2WithTheDiamondsShown) {
    PlayerDataLaunches app;
    Gallery g(app);
    EXPECT_TRUE(g.world->Errors().empty()) << g.world->Errors().front();
    EXPECT_TRUE(g.world->Warnings().empty()) << g.world->Warnings().front();
    EXPECT_EQ(g.Text("DiamondLabel"), "10");
    EXPECT_TRUE(g.Shown("Canvas/Window/Content/DemoView2"));
    EXPECT_FALSE(g.Shown("DemoView1"));

    // The label follows the live data.
    VyrGameDataManager::Instance->DiamondLiveData.Set(1250, true);
    EXPECT_EQ(g.Text("DiamondLabel"), VyrNumber::FomatCoin(1250));
}

TEST(GalleryTest, TheSampleScreensNestThePickerWheelAndASpinPaysTheDiamonds) {
    PlayerDataLaunches app;
    std::int64_t spunAt = 0;
    {
        Gallery g(app);
        g.OpenWheel();
        ASSERT_NE(g.PopUp(), nullptr);
        EXPECT_TRUE(g.Shown("DemoView2/Content/DemoView1/Content/VyrPickerWheelPopUp"));
        EXPECT_EQ(g.Text("freeSpinText"), "Spin");
        EXPECT_FALSE(g.Shown("buttonAdsSpin"));

        g.Tap("buttonFreeSpin");
        EXPECT_EQ(g.Wheel().SpiningStatus.Get(), SpinStatus::SPINGING);
        EXPECT_FALSE(g.Shown("buttonFreeSpin"));
        g.world->Seconds(4);
        ASSERT_EQ(g.Wheel().SpiningStatus.Get(), SpinStatus::DONE);
        const int won = g.AmountWon();
        EXPECT_GT(won, 0);
        EXPECT_EQ(g.Text("DiamondLabel"), VyrNumber::FomatCoin(10 + won));
        // The template's prepared items carry no name in this launch: the win is paid but not counted.
        EXPECT_EQ(g.world->Warnings().size(), 1u);
        EXPECT_FALSE(g.world->rt.Preferences().HasKey(g.Text("WinText")));

        // The cool-down label counts down once a second; the ad-spin button shows meanwhile.
        EXPECT_TRUE(g.Shown("buttonAdsSpin"));
        const std::int64_t left = g.Wheel().countDown.Get();
        EXPECT_GT(left, 290);
        for (int s = 0; s <= 3; ++s) {
            EXPECT_EQ(g.Text("freeSpinText"), VyrDate::GetDayHouseMinSecondString(left - s));
            g.world->Seconds(1);
        }

        // During the cool-down the free spin pays nothing.
        g.Tap("buttonFreeSpin");
        EXPECT_EQ(g.Wheel().SpiningStatus.Get(), SpinStatus::DONE);
        g.world->Seconds(4);
        EXPECT_EQ(g.Text("DiamondLabel"), VyrNumber::FomatCoin(10 + won));

        // Generated again, the items have names: the next win, once the cool-down is over, is counted under
        // its name too.
        g.world->Seconds(static_cast<double>(g.Wheel().countDown.Get()) + 1);
        EXPECT_EQ(g.Text("freeSpinText"), "Spin");
        g.Tap("GenerateWheel");
        g.Tap("buttonFreeSpin");
        g.world->Seconds(4);
        const int second = g.AmountWon();
        EXPECT_EQ(g.Text("DiamondLabel"), VyrNumber::FomatCoin(10 + won + second));
        EXPECT_EQ(g.world->rt.Preferences().GetInt(g.Text("WinText")), second);
        EXPECT_TRUE(g.world->Errors().empty()) << g.world->Errors().front();
        spunAt = g.Wheel().TimeUseLuckyWheel.Get();
    }
    // A relaunch 100 s after the (second) spin resumes the cool-down from the stored time; the test worlds'
    // clocks start at 2026-01-01 00:00:00 UTC.
    constexpr std::int64_t kWorldsStart = 1767225600;
    Gallery g(app, std::chrono::seconds(spunAt - kWorldsStart + 100));
    g.OpenWheel();
    EXPECT_EQ(g.Wheel().countDown.Get(), 199);
    EXPECT_EQ(g.Text("freeSpinText"), "0:3:19");
    EXPECT_TRUE(g.Shown("buttonAdsSpin"));
    g.world->Seconds(1);
    EXPECT_EQ(g.Text("freeSpinText"), "0:3:18");
}

TEST(GalleryTest, ClosingThePickerWheelMidSpinGivesTheButtonsBack) {
    PlayerDataLaunches app;
    Gallery g(app);
    g.OpenWheel();
    g.Tap("buttonFreeSpin");
    g.world->Seconds(1);
    g.Tap("VyrPickerWheelPopUp/Close");
    EXPECT_EQ(g.Wheel().SpiningStatus.Get(), SpinStatus::IDLE);
    EXPECT_FALSE(g.Shown("VyrPickerWheelPopUp"));
    g.world->Seconds(5);
    EXPECT_EQ(g.Text("DiamondLabel"), "10");
    EXPECT_FALSE(g.world->rt.Preferences().HasKey("TimeUseLuckyWheel"));

    // DemoView1 took the pop-up off its history; opened again, it is the same pop-up, ready to spin.
    const auto* one = g.Find("DemoView1")->GetComponent<DemoView1>();
    EXPECT_TRUE(one->_history.empty());
    g.Tap("DemoView1/Next");
    EXPECT_EQ(one->_history.size(), 1u);
    EXPECT_TRUE(g.Shown("buttonFreeSpin"));
    EXPECT_EQ(g.Text("freeSpinText"), "Spin");
    EXPECT_TRUE(g.world->Errors().empty()) << g.world->Errors().front();
}

TEST(GalleryTest, TheDailyRewardButtonOpensSevenCellsAndAClaimPaysTheDiamonds) {
    PlayerDataLaunches app;
    Gallery g(app);
    g.world->rt.NotifyFocus(true);  // the first opening counted: day 0 can be claimed
    g.Tap("DailyReward");
    g.Tap("DailyReward");  // already open: no second pop-up
    g.world->Frames(1);
    const auto* window = VyrWindow::FindTopWindow().Get();
    ASSERT_EQ(window->_history.size(), 2u);
    auto* popup = dynamic_cast<VyrUIManagerV2::VyrDailyRewardPopUp*>(window->_history[1].Get());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->DailyItems.size(), 7u);
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(popup->DailyItems[static_cast<std::size_t>(day)]->Day, day);

    g.Tap("ClaimedButtonClick");  // the claimable cell's is the only claim button shown
    EXPECT_EQ(g.Text("DiamondLabel"), "15");
    EXPECT_FALSE(g.Shown("ClaimedButtonClick"));
    EXPECT_TRUE(g.Shown("VyrDailyRewardPopUp/Panel/Cells/Cell/receviedDaily"));

    g.Tap("VyrDailyRewardPopUp/Panel/Close");
    EXPECT_FALSE(g.Shown("VyrDailyRewardPopUp"));
    EXPECT_EQ(window->_history.size(), 1u);
    EXPECT_TRUE(g.world->Errors().empty()) << g.world->Errors().front();
}

}  // namespace
