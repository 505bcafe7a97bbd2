/*
 * Tests the wheel pop-up together with the lucky wheel manager, the game data manager and the pool
 * in a running scene. GenerateWheel turns the list of segments into lines and items; Spin then
 * sets the status to SPINGING and turns the wheel frame by frame. The landing picks the segment by
 * angle, pays its prize and brings the status to DONE, from which the manager starts the cooldown.
 * The pop-up listens to status and countdown to set its buttons and label. GenerateWheel has to
 * run after the segments are filled in and before a spin can pay.
 */
#include "playerdata/VyrPickerWheelPopUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerDataWorld.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/VyrPoolingGameManager.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "util/VyrDate.h"

namespace {

using engine::Ref;
using SpinStatus = VyrLuckyWheelManager::SpinStatus;
using VyrUIManagerV2::VyrPickerWheelItemInfp;
using VyrUIManagerV2::VyrPickerWheelPopUp;

// The wheel turns under "Turning"; no items are generated in the template.
constexpr const char* kWheelTemplate = R"({"name": "Wheel",
  "components": [{"type": "VyrUIManagerV2.VyrPickerWheelPopUp", "fields": {
    "PickerWheelItemSample": "Turning/ItemSample", "LineSample": "Turning/LineSample",
    "PickerWheelTrans": "Turning", "winText": "Win", "buttonFreeSpin": "Free", "freeSpinText": "Free/Text",
    "buttonAdsSpin": "Ads"}}],
  "children": [
    {"name": "Turning", "children": [
      {"name": "LineSample", "active": false},
      {"name": "ItemSample", "active": false,
       "components": [{"type": "VyrPickerWheelItem",
                       "fields": {"ItemImage": "Turning/ItemSample/Icon", "AmountText": "Turning/ItemSample/Amount"}}],
       "children": [{"name": "Icon", "components": [{"type": "engine.Image"}]},
                    {"name": "Amount", "components": [{"type": "engine.TextLabel"}]}]}]},
    {"name": "Win", "components": [{"type": "engine.TextLabel"}]},
    {"name": "Free", "children": [{"name": "Text", "components": [{"type": "engine.TextLabel"}]}]},
    {"name": "Ads"}]})";

// A running scene with the two managers, the pool and one pop-up from the template above, handed out by the
// pool and past its first frame.
struct WheelScene {
    // The template text is written before Load asks for it, and the icons are added before
    // Segments looks them up. A later value launches the world that many seconds after the start
    // time.
    explicit WheelScene(PlayerDataLaunches& app, std::chrono::seconds later = std::chrono::seconds(0)) {
        app.WriteResource("Views/Wheel.template.json", kWheelTemplate);
        world = app.Launch(later);
        auto& rt = world->rt;
        wheel = &rt.CreateSceneObject("LuckyWheel").AddComponent<VyrLuckyWheelManager>();
        data = &rt.CreateSceneObject("GameData").AddComponent<VyrGameDataManager>();
        pool = &rt.CreateSceneObject("Pool").AddComponent<VyrPoolingGameManager>();
        for (const char* icon : {"Icons/A", "Icons/B"})
            rt.GetResources().Add(icon, std::make_unique<engine::Sprite>(2, 2));
        // Some tests destroy the pop-up while the scene lives on; a Ref can tell that its object
        // is gone.
        popup = Ref<VyrPickerWheelPopUp>(
            pool->GenerateObject(rt.GetResources().Load<engine::Template>("Views/Wheel"), nullptr)
                .GetComponent<VyrPickerWheelPopUp>());
        world->Frames(1);
    }

    // `amounts.size()` segments named "S0", "S1", ... with these amounts, alternating the two icons.
    void Segments(const std::vector<int>& amounts) {
        // Fills in the list only; the lines and items on the wheel stay as they were until
        // GenerateWheel runs.
        popup->PickerWheelItemInfos.clear();
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            popup->PickerWheelItemInfos.push_back(
                {"S" + std::to_string(i), Icon(i % 2 ? "Icons/B" : "Icons/A"), amounts[i]});
        }
    }
    Ref<engine::Sprite> Icon(const char* path) const {
        return Ref<engine::Sprite>(world->rt.GetResources().Load<engine::Sprite>(path));
    }
    engine::Transform& Turning() const { return *popup->GetTransform().Find("Turning"); }
    engine::SceneObject& Object(const char* path) const {
        return popup->GetTransform().Find(path)->GetSceneObject();
    }
    std::string WinText() const { return Object("Win").GetComponent<engine::TextLabel>()->text; }
    std::string FreeSpinText() const { return Object("Free/Text").GetComponent<engine::TextLabel>()->text; }
    bool FreeShown() const { return Object("Free").IsActiveSelf(); }
    bool AdsShown() const { return Object("Ads").IsActiveSelf(); }
    // The generated copies under the turning part, by name, active ones only.
    std::vector<engine::Transform*> Copies(const std::string& name) const {
        std::vector<engine::Transform*> found;
        for (int i = 0; i < Turning().ChildCount(); ++i) {
            engine::Transform* child = Turning().GetChild(i);
            // The inactive samples bear the same names as their copies, so the active check keeps
            // them out of the result.
            if (child->GetSceneObject().GetName() == name && child->GetSceneObject().IsActiveSelf())
                found.push_back(child);
        }
        return found;
    }
    // Runs frames until the spin has landed (status no longer SPINGING); the frames it took.
    int FramesToLand(int limit = 1000) {
        // The limit keeps a spin that never lands from hanging the test; the caller then finds the
        // status still SPINGING.
        int frames = 0;
        while (wheel->SpiningStatus.Get() == SpinStatus::SPINGING && frames < limit) {
            world->Frames(1);
            ++frames;
        }
        return frames;
    }
    std::int64_t Diamonds() const { return data->DiamondLiveData.Get(); }

    // Owns the objects behind the bare pointers below. Declared first, so it is destroyed after
    // popup.
    std::unique_ptr<TestWorld> world;
    VyrLuckyWheelManager* wheel = nullptr;
    VyrGameDataManager* data = nullptr;
    VyrPoolingGameManager* pool = nullptr;
    Ref<VyrPickerWheelPopUp> popup;
};

TEST(VyrPickerWheelPopUpTest, GenerateWheelLaysOutOneLineAndOneItemPerSegmentAndReplacesAnEarlierRun) {
    struct Case {
        std::vector<int> amounts;
        std::vector<float> lineAngles;  // as the engine reports them, in [0, 360)
        std::vector<float> itemAngles;
        const char* firstLog;
    };
    // The step s is 360 / count in whole degrees. Line i stands at i * s; item i is turned the
    // other way by the middle of its segment. With 8 segments s = 45, item 0 logs 22.5 and reads
    // back as 360 - 22.5 = 337.5, item 1 as 360 - 67.5 = 292.5.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8},
         {0, 45, 90, 135, 180, 225, 270, 315},
         {337.5f, 292.5f, 247.5f, 202.5f, 157.5f, 112.5f, 67.5f, 22.5f},
         "Item 0 -- 22.5"},
        {{1, 2, 3, 4, 5, 6}, {0, 60, 120, 180, 240, 300}, {330, 270, 210, 150, 90, 30}, "Item 0 -- 30"},
        // s = 51: the items leave 357..360 uncovered.
        {{1, 2, 3, 4, 5, 6, 7},
         {0, 51, 102, 153, 204, 255, 306},
         {334.5f, 283.5f, 232.5f, 181.5f, 130.5f, 79.5f, 28.5f},
         "Item 0 -- 25.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLog);
        PlayerDataLaunches app;
        WheelScene s(app);
        s.Segments(c.amounts);
        // The first run leaves copies behind for the second to remove; if they lingered for even a
        // frame, the counts below would be doubled.
        s.popup->GenerateWheel();
        s.world->ClearLog();
        s.popup->GenerateWheel2();  // the same; the first run's copies go at once

        const auto lines = s.Copies("LineSample");
        const auto items = s.Copies("ItemSample");
        ASSERT_EQ(lines.size(), c.amounts.size());
        ASSERT_EQ(items.size(), c.amounts.size());
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            EXPECT_NEAR(lines[i]->GetLocalEulerAngles().z, c.lineAngles[i], 1e-3) << i;
            EXPECT_NEAR(items[i]->GetLocalEulerAngles().z, c.itemAngles[i], 1e-3) << i;
            auto& object = items[i]->GetSceneObject();
            EXPECT_EQ(object.GetTransform()
                          .Find("Amount")
                          ->GetSceneObject()
                          .GetComponent<engine::TextLabel>()
                          ->text,
                      std::to_string(c.amounts[i]));
            EXPECT_EQ(
                object.GetTransform().Find("Icon")->GetSceneObject().GetComponent<engine::Image>()->sprite,
                s.Icon(i % 2 ? "Icons/B" : "Icons/A"));
        }
        EXPECT_FALSE(s.Object("Turning/LineSample").IsActiveSelf());
        EXPECT_FALSE(s.Object("Turning/ItemSample").IsActiveSelf());
        ASSERT_EQ(s.world->Infos().size(), c.amounts.size());
        EXPECT_EQ(s.world->Infos().front(), c.firstLog);
        EXPECT_TRUE(s.world->Errors().empty());
    }
}

TEST(VyrPickerWheelPopUpTest, TheLandingAngleChoosesTheSegmentItCovers) {
    struct Case {
        int angle, count, index;
    };
    // The index is the angle divided by s, both whole: 100 / 45 = 2 and 356 / 51 = 6. From 357 on,
    // 357 / 51 = 7 is past the last of seven segments and falls back to 0. With 400 segments s =
    // 360 / 400 = 0, which must not be used as a divisor.
    const Case cases[] = {
        {100, 8, 2},  // 90 <= 100 < 135
        {44, 8, 0},  {45, 8, 1},  {359, 8, 7}, {0, 8, 0},
        {356, 7, 6}, {357, 7, 0}, {358, 7, 0},  // s = 51: nothing covers 357..359
        {0, 0, 0},   {5, 400, 0},               // no segments; s = 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VyrPickerWheelPopUp::SegmentAt(c.angle, c.count), c.index) << c.angle << " of " << c.count;
    }
}

TEST(VyrPickerWheelPopUpTest, RotationFramesTruncateAndRefuseWhatNoIntHolds) {
    const float inf = std::numeric_limits<float>::infinity();
    // Converting a float that int cannot hold is undefined in C++, so such values, NaN included,
    // have to give 0 before the cast. The last row, 2147483520, is the largest float below 2^31
    // and still converts.
    const float cases[][2] = {{301.9f, 301},
                              {0.99f, 0},
                              {0, 0},
                              {-3, 0},
                              {inf, 0},
                              {-inf, 0},
                              {std::nanf(""), 0},
                              {3e9f, 0},
                              {2147483520.0f, 2147483520.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(VyrPickerWheelPopUp::RotationFrames(c[0]), static_cast<int>(c[1])) << c[0];
}

TEST(VyrPickerWheelPopUpTest, AWheelThatDoesNotTurnPaysTheSegmentUnderItsAngle) {
    struct Case {
        float angle;
        int index;
    };
    // The engine's own round trip of the angle: 44.9 stays below 45, 45 is not read back as 44.99.
    for (const Case c : {Case{100, 2}, Case{44.9f, 0}, Case{45, 1}, Case{359.5f, 7}}) {
        SCOPED_TRACE(c.angle);
        PlayerDataLaunches app;
        WheelScene s(app);
        // The amounts double from 5 upwards, so the diamonds gained tell which segment paid: angle
        // 100 lands on index 2, worth 5 << 2 = 20.
        s.Segments({5, 10, 20, 40, 80, 160, 320, 640});
        s.popup->GenerateWheel();
        s.popup->RotateTime = 0;  // F = 0: it lands at once
        s.Turning().SetLocalEulerAngles({0, 0, c.angle});
        s.world->ClearLog();

        s.popup->Spin();
        const int amount = 5 << c.index;
        EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::DONE);
        // The diamond count starts at 10 in a new world, and the prize goes both there and under
        // the segment's own name.
        EXPECT_EQ(s.Diamonds(), 10 + amount);
        EXPECT_EQ(s.WinText(), "S" + std::to_string(c.index));
        // The default of -1 sets a missing key apart from a stored amount.
        EXPECT_EQ(s.world->rt.Preferences().GetInt("S" + std::to_string(c.index), -1), amount);
        EXPECT_EQ(s.world->Infos(), std::vector<std::string>{std::to_string(c.index)});
        EXPECT_NEAR(s.Turning().GetLocalEulerAngles().z, c.angle, 1e-3);
    }
}

TEST(VyrPickerWheelPopUpTest, EveryWholeAngleLandsInTheSegmentThatCoversIt) {
    // Read back through a quaternion, 40 of these came back just below the whole degree (225 as 224.99998).
    PlayerDataLaunches app;
    WheelScene s(app);
    s.Segments({1, 1, 1, 1, 1, 1, 1, 1});
    s.popup->GenerateWheel();
    s.popup->RotateTime = 0;
    // One scene serves all 720 spins: with no turning each lands within the call, and the cooldown
    // started by the spin before does not block the next.
    for (int angle = -360; angle < 360; ++angle) {
        SCOPED_TRACE(angle);
        s.Turning().SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
        s.world->ClearLog();
        s.popup->Spin();
        // Adding 360 keeps the left side of % from going negative: -90 becomes 270, and 270 / 45 =
        // 6.
        EXPECT_EQ(s.world->Infos(), std::vector<std::string>{std::to_string(((angle + 360) % 360) / 45)});
    }
}

TEST(VyrPickerWheelPopUpTest, ASpinTurnsWithAFallingSpeedThenLandsAndStartsTheCooldown) {
    // Several seeds, so that both frame counts the random extra allows come up.
    std::vector<int> frameCounts;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        PlayerDataLaunches app;
        WheelScene s(app);
        s.Segments({1, 2, 4, 8, 16, 32, 64, 128});
        s.popup->GenerateWheel();
        s.popup->RotateTime = 5;
        // Seeded before Spin, which draws the random extra that decides the frame count.
        s.world->rt.GetRandom().Seed(seed);
        std::vector<SpinStatus> statuses;
        // Binding reports the current status at once; the clear leaves just the changes made by
        // the spin.
        s.wheel->SpiningStatus.Binding([&](SpinStatus status) { statuses.push_back(status); });
        statuses.clear();

        s.popup->Spin();
        EXPECT_FALSE(s.FreeShown());
        EXPECT_FALSE(s.AdsShown());
        // F rotation steps, the first at once, then the landing on the frame after the last.
        const int frames = s.FramesToLand();
        frameCounts.push_back(frames);
        // The first step runs inside Spin and the landing takes one frame of its own, so the
        // frames counted here equal F.
        ASSERT_TRUE(frames == 301 || frames == 302) << frames;
        EXPECT_EQ(statuses, (std::vector<SpinStatus>{SpinStatus::SPINGING, SpinStatus::DONE}));

        // Speeds F, F - 1, ..., 1 degrees per second over frames of 1/60 s.
        const double turned = frames * (frames + 1) / 2.0 / 60.0;
        const float angle = s.Turning().GetLocalEulerAngles().z;
        EXPECT_NEAR(angle, std::fmod(turned, 360.0), 0.05);
        const int index = VyrPickerWheelPopUp::SegmentAt(static_cast<int>(angle), 8);
        EXPECT_EQ(s.Diamonds(), 10 + (1 << index));
        EXPECT_EQ(s.WinText(), "S" + std::to_string(index));
        EXPECT_EQ(s.world->rt.Preferences().GetInt("S" + std::to_string(index)), 1 << index);

        // The cool-down started at the landing: 300, then 299 at once.
        EXPECT_EQ(s.wheel->countDown.Get(), 299);
        EXPECT_TRUE(s.FreeShown());
        EXPECT_TRUE(s.AdsShown());
        EXPECT_EQ(s.FreeSpinText(), "0:4:59");
        EXPECT_TRUE(s.world->Errors().empty());
    }
    // Guards the seeds themselves: if a change to the random numbers gave one frame count for all
    // six, the other case would go untested.
    EXPECT_NE(std::find(frameCounts.begin(), frameCounts.end(), 301), frameCounts.end());
    EXPECT_NE(std::find(frameCounts.begin(), frameCounts.end(), 302), frameCounts.end());
}

TEST(VyrPickerWheelPopUpTest, TheButtonsAndTheLabelFollowTheCountdown) {
    PlayerDataLaunches app;
    WheelScene s(app);
    // From the first frame: no cool-down, so "Spin" and no ad button.
    EXPECT_TRUE(s.FreeShown());
    EXPECT_FALSE(s.AdsShown());
    EXPECT_EQ(s.FreeSpinText(), "Spin");

    // Set straight on the live data with no routine behind it, so the value stays at 300 until the
    // spin below.
    s.wheel->countDown.Set(300, true);
    EXPECT_EQ(s.FreeSpinText(), VyrDate::GetDayHouseMinSecondString(300));
    EXPECT_TRUE(s.AdsShown());
    s.wheel->SpiningStatus.Set(SpinStatus::SPINGING, true);
    EXPECT_FALSE(s.FreeShown());
    EXPECT_FALSE(s.AdsShown());
    s.wheel->SpiningStatus.Set(SpinStatus::DONE, true);  // the manager starts a real countdown from here
    EXPECT_EQ(s.FreeSpinText(), "0:4:59");
    s.world->Seconds(1);
    EXPECT_EQ(s.FreeSpinText(), "0:4:58");
    // From 298, 298 seconds reach 0 and the last one ends the routine; at 0 the label returns to
    // Spin and the ad button goes.
    s.world->Seconds(299);
    EXPECT_EQ(s.FreeSpinText(), "Spin");
    EXPECT_TRUE(s.FreeShown());
    EXPECT_FALSE(s.AdsShown());
}

TEST(VyrPickerWheelPopUpTest, ASpinCutOffByHidingOrDestroyingThePopUpGoesBackToIdleWithNoPrize) {
    // Three ways to deactivate or destroy the pop-up in mid-spin; each has to stop the routine and
    // put the status back at once, or the shared status would stay SPINGING with nothing left to
    // land it.
    enum class Cut { Hide, Destroy, DeactivateParent };
    for (Cut cut : {Cut::Hide, Cut::Destroy, Cut::DeactivateParent}) {
        SCOPED_TRACE(static_cast<int>(cut));
        PlayerDataLaunches app;
        WheelScene s(app);
        // The pop-up sits under this parent so that the last case can deactivate it without
        // touching it directly.
        auto& parent = s.world->rt.CreateSceneObject("Parent");
        s.popup->GetTransform().SetParent(&parent.GetTransform());
        s.Segments({7, 7, 7, 7});
        s.popup->GenerateWheel();
        s.popup->RotateTime = 5;
        s.popup->Spin();
        s.world->Frames(30);
        ASSERT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::SPINGING);

        switch (cut) {
            case Cut::Hide:
                s.popup->Hide();
                break;
            case Cut::Destroy:
                s.world->rt.DestroyNow(s.popup->GetSceneObject());
                break;
            case Cut::DeactivateParent:
                parent.SetActive(false);
                break;
        }
        EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::IDLE);
        // Twice the five seconds of a full spin, so a routine that had survived would have landed
        // and paid by now.
        s.world->Seconds(10);
        EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::IDLE);
        EXPECT_EQ(s.Diamonds(), 10);
        EXPECT_EQ(s.wheel->countDown.Get(), 0);
        EXPECT_FALSE(s.world->rt.Preferences().HasKey("TimeUseLuckyWheel"));
        EXPECT_FALSE(s.world->rt.Preferences().HasKey("S0"));
        EXPECT_TRUE(s.world->Errors().empty());
        if (cut == Cut::Destroy)
            continue;
        // Shown again, the buttons are back and a new spin lands.
        if (cut == Cut::Hide) {
            // The pool hands the hidden pop-up out again, so s.popup refers to the one now shown.
            s.pool->GenerateObject(s.world->rt.GetResources().Load<engine::Template>("Views/Wheel"), nullptr);
        } else {
            parent.SetActive(true);
        }
        EXPECT_TRUE(s.FreeShown());
        s.popup->Spin();
        s.FramesToLand();
        EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::DONE);
        // All four segments are worth 7, so the landing angle does not matter: 10 + 7 = 17.
        EXPECT_EQ(s.Diamonds(), 17);
    }
}

TEST(VyrPickerWheelPopUpTest, ADisabledPopUpStillLandsItsSpin) {
    PlayerDataLaunches app;
    WheelScene s(app);
    s.Segments({3, 3});
    s.popup->GenerateWheel();
    s.popup->RotateTime = 1;
    s.popup->Spin();
    s.popup->SetEnabled(false);  // only deactivation stops step routines
    s.FramesToLand(200);
    EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::DONE);
    EXPECT_EQ(s.Diamonds(), 13);
}

TEST(VyrPickerWheelPopUpTest, ALandingWithoutGeneratedItemsIsAnErrorAndBackToIdle) {
    PlayerDataLaunches app;
    WheelScene s(app);
    s.Segments({5, 5, 5});  // segments, but GenerateWheel never ran
    // The failure surfaces as a logged error, not as an exception from Spin. The status goes back
    // to idle before the call returns, so the free button is back and no time of use is stored.
    s.popup->Spin();
    EXPECT_EQ(s.wheel->SpiningStatus.Get(), SpinStatus::IDLE);
    EXPECT_TRUE(s.FreeShown());
    EXPECT_EQ(s.Diamonds(), 10);
    EXPECT_FALSE(s.world->rt.Preferences().HasKey("TimeUseLuckyWheel"));
    ASSERT_EQ(s.world->Errors().size(), 1u);
    EXPECT_NE(s.world->Errors()[0].find("NullReferenceError"), std::string::npos) << s.world->Errors()[0];
    EXPECT_NE(s.world->Errors()[0].find("GenerateWheel"), std::string::npos) << s.world->Errors()[0];
}

TEST(VyrPickerWheelPopUpTest, DestroyingThePopUpUnbindsItsListeners) {
    PlayerDataLaunches app;
    WheelScene s(app);
    // The manager listens to the status too, so that count is compared with its earlier value;
    // countDown has the pop-up's listener alone.
    const std::size_t status = s.wheel->SpiningStatus.ListenerCount();
    const std::size_t countDown = s.wheel->countDown.ListenerCount();
    ASSERT_EQ(countDown, 1u);
    s.world->rt.DestroyNow(s.popup->GetSceneObject());
    EXPECT_EQ(s.wheel->SpiningStatus.ListenerCount(), status - 1);
    EXPECT_EQ(s.wheel->countDown.ListenerCount(), 0u);
    s.world->Frames(1);
    // A later spin of the manager reaches no destroyed pop-up.
    s.wheel->SpiningStatus.Set(SpinStatus::DONE, true);
    EXPECT_TRUE(s.world->Errors().empty());
}

}  // namespace
