/*
 * Runs the daily-reward pop-up from resource files to diamonds. The pool makes the pop-up from its
 * template, the window shows it, and the pop-up copies its template cell once per reward row. A
 * cell's state follows from its day and the two counts of VyrDailyRewardManager, and is worked out
 * when the pop-up is shown or a claim is made. A claim runs from the button through the cell's
 * callback, credits the amount in VyrGameDataManager and moves the claimed count on. DailyScene
 * has to set up both managers, the pool and the window before a pop-up is opened.
 */
#include "playerdata/VyrDailyRewardPopUp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlayerDataWorld.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "framework/VyrPoolingGameManager.h"
#include "framework/VyrWindow.h"
#include "playerdata/VyrDailyRewardManager.h"
#include "playerdata/VyrDefaultDailyItem.h"
#include "playerdata/VyrGameDataManager.h"

namespace {

using namespace std::chrono_literals;
using engine::Ref;
using VyrUIManagerV2::VyrDailyRewardPopUp;

// The cell's claim button sits in its claimable state object, as a template would have it.
constexpr const char* kPopUp = R"({"name": "Daily",
  "components": [{"type": "VyrUIManagerV2.VyrDailyRewardPopUp",
                  "fields": {"DailyRewardDataSystem": "Rows", "templateCell": "Cells/Cell"}}],
  "children": [{"name": "Cells", "children": [
    {"name": "Cell", "active": false,
     "components": [{"type": "VyrDefaultDailyItem", "fields": {
       "inActiveDaily": "Cells/Cell/Locked", "activeDaily": "Cells/Cell/Open", "receviedDaily": "Cells/Cell/Done",
       "titleTexts": ["Cells/Cell/Title", "Cells/Cell/Title2"], "itemTexts": ["Cells/Cell/Name"],
       "icons": ["Cells/Cell/Icon"]}}],
     "children": [
       {"name": "Title", "components": [{"type": "engine.TextLabel"}]},
       {"name": "Title2", "components": [{"type": "engine.TextLabel"}]},
       {"name": "Name", "components": [{"type": "engine.TextLabel"}]},
       {"name": "Icon", "components": [{"type": "engine.Image"}]},
       {"name": "Locked"},
       {"name": "Open", "children": [{"name": "Claim", "components": [{"type": "engine.Button", "fields": {
         "onClick": {"calls": [{"target": "Cells/Cell", "operation": "VyrDefaultDailyItem.ClaimedButtonClick"}]}}}]}]},
       {"name": "Done"}]}]}]})";

// Builds the rows asset as JSON for days first to first + count - 1, with amounts of 5 * (day +
// 1): Rows(0, 2) gives 5 and 10. The comma goes in front of each row but the first, so a count of
// 0 yields a valid empty list.
std::string Rows(int first, int count) {
    std::string rows;
    for (int day = first; day < first + count; ++day) {
        if (!rows.empty())
            rows += ", ";
        rows += R"({"Day": )" + std::to_string(day) + R"(, "RewardName": "R)" + std::to_string(day) +
                R"(", "Icon": "Icons/Gem", "Amount": )" + std::to_string(5 * (day + 1)) + "}";
    }
    return R"({"type": "VyrDailyRewardDataSystem", "fields": {"DailyRewardsDatas": [)" + rows + "]}}";
}

// One value for each state object of a cell: NotYet for inActiveDaily, Claimable for activeDaily,
// Received for receviedDaily.
enum class State { NotYet, Claimable, Received };

// A scene with both managers, the pool and a window; the pop-up is shown through the window.
struct DailyScene {
    // The resources are written before Launch, which points the world at the resource folder only
    // if that folder exists by then. The sprite has no file: it is added under the path that the
    // rows name as their icon, before a pop-up is made.
    DailyScene(PlayerDataLaunches& app, const std::string& rows, std::chrono::seconds later = 0s) {
        app.WriteResource("Views/Daily.template.json", kPopUp);
        app.WriteResource("Rows.data.json", rows);
        world = app.Launch(later);
        auto& rt = world->rt;
        rt.GetResources().Add("Icons/Gem", std::make_unique<engine::Sprite>(1, 1));
        data = &rt.CreateSceneObject("GameData").AddComponent<VyrGameDataManager>();
        manager = &rt.CreateSceneObject("DailyReward").AddComponent<VyrDailyRewardManager>();
        pool = &rt.CreateSceneObject("Pool").AddComponent<VyrPoolingGameManager>();
        window = &rt.CreateSceneObject("Window").AddComponent<VyrWindow>();
        window->content = Ref<engine::Transform>(&window->GetTransform());
        world->Frames(1);
    }
    // Takes the pop-up from the pool and hands it over switched off, so that showing it is left to
    // the window. After a Hide the pool gives the same object out again, so a second call can
    // return the earlier pop-up.
    Ref<VyrDailyRewardPopUp> Open() {
        auto& object =
            pool->GenerateObject(world->rt.GetResources().Load<engine::Template>("Views/Daily"), nullptr);
        object.SetActive(false);
        return RefCast<VyrDailyRewardPopUp>(
            window->ShowSubView(Ref<VyrView>(object.GetComponent<VyrView>())));
    }
    // Fails the test unless exactly one state object is on: the three flags add up as 0 or 1 each,
    // so a sum of 0 or 2 is reported with the cell's day.
    static State StateOf(const VyrDailyItem& cell) {
        const bool locked = cell.inActiveDaily->IsActiveSelf(), open = cell.activeDaily->IsActiveSelf(),
                   done = cell.receviedDaily->IsActiveSelf();
        EXPECT_EQ(locked + open + done, 1) << cell.Day;
        return done ? State::Received : open ? State::Claimable : State::NotYet;
    }
    static std::vector<State> States(const VyrDailyRewardPopUp& popup) {
        std::vector<State> states;
        for (const auto& cell : popup.DailyItems)
            states.push_back(StateOf(*cell));
        return states;
    }
    // Goes through the real button, so the onClick call in the template is tested too. The path
    // fits only cells copied from kPopUp.
    static void Claim(const VyrDailyItem& cell) {
        cell.GetTransform().Find("Open/Claim")->GetSceneObject().GetComponent<engine::Button>()->Press();
    }

    // Owns the objects that the raw pointers below refer to; they are valid only as long as it
    // lives.
    std::unique_ptr<TestWorld> world;
    VyrGameDataManager* data = nullptr;
    VyrDailyRewardManager* manager = nullptr;
    VyrPoolingGameManager* pool = nullptr;
    VyrWindow* window = nullptr;
};

using enum State;

TEST(VyrDailyRewardPopUpTest, CellsFollowTheRowsAndBecomeClaimableOneAfterAnother) {
    PlayerDataLaunches app;
    DailyScene s(app, Rows(0, 7));
    const auto popup = s.Open();
    ASSERT_TRUE(popup);

    // One cell per row, in row order after the template cell, which stays hidden.
    ASSERT_EQ(popup->DailyItems.size(), 7u);
    const engine::Transform& cells = *popup->GetTransform().Find("Cells");
    ASSERT_EQ(cells.ChildCount(), 8);
    EXPECT_FALSE(cells.GetChild(0)->GetSceneObject().IsActiveSelf());
    for (int i = 0; i < 7; ++i) {
        const VyrDailyItem& cell = *popup->DailyItems[static_cast<std::size_t>(i)];
        // Child 0 is the template cell, so the cell of row i is child i + 1.
        EXPECT_EQ(&cell.GetTransform(), cells.GetChild(i + 1));
        EXPECT_TRUE(cell.GetSceneObject().IsActiveSelf());
        EXPECT_EQ(cell.Day, i);
        for (const char* title : {"Title", "Title2"}) {
            EXPECT_EQ(
                cell.GetTransform().Find(title)->GetSceneObject().GetComponent<engine::TextLabel>()->text,
                "DAY " + std::to_string(i));
        }
        EXPECT_EQ(cell.GetTransform().Find("Name")->GetSceneObject().GetComponent<engine::TextLabel>()->text,
                  "R" + std::to_string(i));
        EXPECT_TRUE(cell.GetTransform().Find("Icon")->GetSceneObject().GetComponent<engine::Image>()->sprite);
    }
    // Fresh install: nothing counted yet.
    EXPECT_EQ(DailyScene::States(*popup), std::vector<State>(7, NotYet));

    // The cells refresh when the pop-up is shown, not when the count changes under them.
    s.world->rt.NotifyFocus(true);
    EXPECT_EQ(DailyScene::States(*popup), std::vector<State>(7, NotYet));
    // Showing reads the counts anew: with -1 claimed and 0 opened, day 0 is next in line and has
    // been reached.
    popup->Show();
    EXPECT_EQ(DailyScene::States(*popup),
              (std::vector<State>{Claimable, NotYet, NotYet, NotYet, NotYet, NotYet, NotYet}));

    // Claiming day 0 credits its 5 diamonds onto the default 10, and tells the listeners.
    std::vector<std::int64_t> seen;
    // Binding calls the listener at once with the present value, which is why 10 comes before the
    // 15 of the claim.
    s.data->DiamondLiveData.Binding([&](std::int64_t v) { seen.push_back(v); });
    DailyScene::Claim(*popup->DailyItems[0]);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{10, 15}));
    EXPECT_EQ(s.world->rt.Preferences().GetString("DiamondLiveData"), "15");
    EXPECT_EQ(s.manager->OpenGameCountDailyClaimed(), 0);
    // The claim refreshes the cell itself; no further Show is needed for it to turn to Received.
    EXPECT_EQ(DailyScene::States(*popup),
              (std::vector<State>{Received, NotYet, NotYet, NotYet, NotYet, NotYet, NotYet}));

    // A focus change in the same minute counts no new day; one in a later minute does.
    s.world->rt.NotifyFocus(false);
    popup->Show();
    EXPECT_EQ(DailyScene::StateOf(*popup->DailyItems[1]), NotYet);
    s.world->rt.GetClock().Advance(1min);
    // Raises the open count to 1. With day 0 claimed, day 1 is now next in line and reached.
    s.world->rt.NotifyFocus(true);
    popup->Show();
    EXPECT_EQ(DailyScene::StateOf(*popup->DailyItems[1]), Claimable);
    DailyScene::Claim(*popup->DailyItems[1]);
    // Day 1 is worth 5 * 2 = 10 on top of the 15 from before.
    EXPECT_EQ(s.data->DiamondLiveData.Get(), 25);
    EXPECT_TRUE(s.world->Errors().empty());
}

// Both counts rise from kMax - 1 to kMax and then stay there, since adding one more would overflow
// a signed int.
TEST(VyrDailyRewardPopUpTest, TheOpenAndClaimedCountsStopAtTheIntLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* key;
        bool claim;  // else a focus change in a new minute
        int stored;
        int expected;
    } cases[] = {
        {"OldDayOpenGameCount", false, kMax - 1, kMax},
        {"OldDayOpenGameCount", false, kMax, kMax},
        {"OldDayOpenGameCountDailyClaimed", true, kMax - 1, kMax},
        {"OldDayOpenGameCountDailyClaimed", true, kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.stored));
        // A new folder for each case leaves no day text in the store, so the first focus change is
        // sure to count.
        PlayerDataLaunches app;
        DailyScene s(app, Rows(0, 1));
        const auto popup = s.Open();
        ASSERT_TRUE(popup);
        // Written behind the manager's back after the pop-up is open. It still takes effect,
        // because the counts are read from the store when needed and not held in memory.
        s.world->rt.Preferences().SetInt(c.key, c.stored);
        // The claim itself checks no state; its button hides once the count passes the cell's day.
        if (c.claim)
            popup->DailyItems[0]->claimedCallback(*popup->DailyItems[0]);
        else
            s.world->rt.NotifyFocus(true);
        EXPECT_EQ(s.world->rt.Preferences().GetInt(c.key, 0), c.expected);
    }
}

// A day up to the claimed count is Received. Any other day can be claimed only if it directly
// follows the claimed count, and not while the open count is still below it. With 0 claimed, day 1
// is NotYet at 0 opened and Claimable at 1, while day 2 stays NotYet even at 5.
TEST(VyrDailyRewardPopUpTest, TheCellStateComesFromTheClaimedAndOpenCounts) {
    struct Case {
        int claimed, opened, day;
        State state;
    };
    const Case cases[] = {
        {-1, -1, 0, NotYet},  {-1, 0, 0, Claimable}, {0, 0, 0, Received}, {0, 0, 1, NotYet},
        {0, 1, 1, Claimable}, {0, 5, 2, NotYet},     {3, 0, 1, Received},  // received, never claimed itself
        {-1, 9, 1, NotYet},  // rows numbered from 1 with the default counts: never claimable
    };
    PlayerDataLaunches app;
    DailyScene s(app, Rows(0, 0));
    // A bare cell without pop-up or template: for UpdateUI the manager's counts, a Day and the
    // three state objects are enough.
    auto& cell = s.world->rt.CreateSceneObject("Cell").AddComponent<VyrDailyItem>();
    for (const char* name : {"Locked", "Open", "Done"}) {
        // The first letter of the name picks the field that receives the object, so the three
        // names must keep different first letters.
        auto& object = s.world->rt.CreateSceneObject(name, &cell.GetTransform());
        (name[0] == 'L'   ? cell.inActiveDaily
         : name[0] == 'O' ? cell.activeDaily
                          : cell.receviedDaily) = Ref<engine::SceneObject>(&object);
    }
    for (const Case& c : cases) {
        // The saves set the counts outright, up or down, so a case need not follow on from the one
        // before it.
        s.manager->SaveDayOpenGameCountDailyClaimed(c.claimed);
        s.manager->SaveDayOpenGameCount(c.opened);
        cell.Day = c.day;
        cell.UpdateUI();
        EXPECT_EQ(DailyScene::StateOf(cell), c.state) << c.claimed << " " << c.opened << " " << c.day;
    }
}

// An empty row list is valid data, unlike a missing rows asset: no cell is made, the template cell
// stays the one child, and Show has nothing to refresh.
TEST(VyrDailyRewardPopUpTest, WithNoRowsThereAreNoCells) {
    PlayerDataLaunches app;
    DailyScene s(app, Rows(0, 0));
    const auto popup = s.Open();
    EXPECT_TRUE(popup->DailyItems.empty());
    popup->Show();
    EXPECT_EQ(popup->GetTransform().Find("Cells")->ChildCount(), 1);
    EXPECT_TRUE(s.world->Errors().empty());
}

// The pooled pop-up is not built a second time: 3 cells and the template cell make 4 children,
// where another round of copies would make 7.
TEST(VyrDailyRewardPopUpTest, APooledPopUpKeepsItsCellsAndRefreshesThemWhenShownAgain) {
    PlayerDataLaunches app;
    DailyScene s(app, Rows(0, 3));
    auto popup = s.Open();
    // Counted while the pop-up is open, so it is the second Open that has to turn day 0 to
    // Claimable.
    s.world->rt.NotifyFocus(true);
    popup->Hide();
    const auto again = s.Open();
    EXPECT_EQ(again, popup);
    EXPECT_EQ(again->DailyItems.size(), 3u);
    EXPECT_EQ(again->GetTransform().Find("Cells")->ChildCount(), 4);
    EXPECT_EQ(DailyScene::States(*again), (std::vector<State>{Claimable, NotYet, NotYet}));
}

TEST(VyrDailyRewardPopUpTest, AClaimWithoutTheDailyManagerCreditsNothing) {
    PlayerDataLaunches app;
    DailyScene s(app, Rows(0, 2));
    const auto popup = s.Open();
    s.world->rt.NotifyFocus(true);
    popup->Show();
    // Done after the refresh, so the claim button of day 0 is still on when it is pressed.
    // s.manager dangles from here on.
    s.world->rt.DestroyNow(s.manager->GetSceneObject());
    DailyScene::Claim(*popup->DailyItems[0]);
    // The balance is still the default 10, so the claim fails before it credits anything. The
    // failure shows up as one logged error and not as an exception out of Press.
    EXPECT_EQ(s.data->DiamondLiveData.Get(), 10);
    ASSERT_EQ(s.world->Errors().size(), 1u);
    EXPECT_NE(s.world->Errors()[0].find("VyrDailyRewardManager"), std::string::npos) << s.world->Errors()[0];
}

TEST(VyrDailyRewardPopUpTest, MissingEditorDataFailsInitBeforeAnyCellIsMade) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"no rows", R"("DailyRewardDataSystem": "Rows")", R"("DailyRewardDataSystem": null)"},
        {"no template cell", R"("templateCell": "Cells/Cell")", R"("templateCell": null)"},
        {"a template cell that is no cell", R"({"type": "VyrDefaultDailyItem")",
         R"({"type": "engine.Image")"},
    };
    // In the third case the object Cells/Cell still exists and the reference still names it; it
    // merely carries no cell component.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerDataLaunches app;
        std::string tpl = kPopUp;
        // The from text must match kPopUp to the letter: if find fails it gives npos, and replace
        // then throws std::out_of_range.
        tpl.replace(tpl.find(c.from), std::string(c.from).size(), c.to);
        app.WriteResource("Views/Broken.template.json", tpl);
        DailyScene s(app, Rows(0, 3));
        auto& object = s.pool->GenerateObject(
            s.world->rt.GetResources().Load<engine::Template>("Views/Broken"), nullptr);
        auto* popup = object.GetComponent<VyrDailyRewardPopUp>();
        // Called directly rather than through the window, so the exception reaches the test.
        EXPECT_THROW(popup->Initialize(), engine::NullReferenceError);
        EXPECT_TRUE(popup->DailyItems.empty());
        // Only the template cell is there, so a failed Initialize leaves no half-built list
        // behind.
        EXPECT_EQ(popup->GetTransform().Find("Cells")->ChildCount(), 1);
    }
}

}  // namespace
