/*
 * Runs the tap, drag, where and dump commands against a small scene built in memory and compares
 * the printed lines word for word. A target's path is resolved to an active object, its centre
 * becomes a screen point, and the press is sent there, so whatever lies on top receives it and the
 * command reports whether the target was reached. The buttons log their clicks, which places the
 * effects of a press in the same output as the command's own line. Other tests put banners,
 * full-screen advertisements or a broken event system in the way, or follow what dump reports
 * about sounds over time.
 */
#include "app/UiCommands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/assets/Template.h"
#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Sprite.h"
#include "sdk/AdNetwork.h"
#include "support/BoxLayout.h"
#include "support/DriverFixture.h"
#include "support/TestWorld.h"

namespace {

using callsim::Driver;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using json = nlohmann::json;

// A 1080 x 1920 canvas on a 540 x 960 screen, so a screen pixel is two canvas units. Over is drawn over
// the right half of Under, centre included. List scrolls its Content vertically; Row is in sight, Far is
// below the list's mask.
class UiCommandsTest : public DriverFixture {
  protected:
    // The resources go in before the scene is loaded, because its components refer to them by
    // path.
    UiCommandsTest() {
        world.rt.GetDevice().screenWidth = 540;
        world.rt.GetDevice().screenHeight = 960;
        auto& resources = world.rt.GetResources();
        resources.Add("Sprites/bar", std::make_unique<engine::Sprite>(8, 2));
        resources.Add("Audio/ring",
                      std::make_unique<engine::AudioClip>("ring", 1, 100, std::vector<float>(100)));
        resources.Add("Audio/click",
                      std::make_unique<engine::AudioClip>("click", 1, 100, std::vector<float>(10)));
        resources.Add("Videos/intro",
                      std::make_unique<engine::VideoClip>("intro.mp4", 2.0, 10.0, 20, 32, 24));
        const json button = {{"type", "engine.Button"}};
        const json image = {{"type", "engine.Image"}};
        // Box takes left, bottom, width and height in canvas units. Over spans x 300 to 700, so
        // Under's centre at x 300 lies right on Over's edge, which counts as inside. Content is
        // 1200 high in a list 600 high and hangs from the list's top edge at y 1200: Row fills y
        // 1000 to 1200, in sight, while Far fills y 0 to 200, below the mask that ends at 600.
        // Content can therefore scroll by 600 units.
        const json scene = {
            {"roots",
             {{{"name", "Canvas"},
               {"components", {{{"type", "engine.RectLayout"}}, {{"type", "engine.Canvas"}}}},
               {"children",
                {{{"name", "Under"}, {"components", {Box(100, 100, 400, 200), image, button}}},
                 {{"name", "Over"}, {"components", {Box(300, 100, 400, 200), image, button}}},
                 {{"name", "Title"},
                  {"components",
                   {Box(100, 1500, 800, 100),
                    {{"type", "engine.TextLabel"}, {"fields", {{"text", "Hi, \"you\""}}}}}}},
                 {{"name", "Bar"},
                  {"components",
                   {Box(100, 1300, 800, 50),
                    {{"type", "engine.Image"},
                     {"fields",
                      {{"sprite", "Sprites/bar"},
                       {"type", 1},
                       {"fillAmount", 0.25},
                       {"raycastTarget", false}}}}}}},
                 {{"name", "Ghost"},
                  {"components",
                   {Box(100, 1700, 100, 100),
                    {{"type", "engine.Image"}, {"fields", {{"color", {255, 255, 255, 0}}}}}}}},
                 {{"name", "Offscreen"}, {"components", {Box(2000, 100, 100, 100), image}}},
                 {{"name", "List"},
                  {"components",
                   {Box(100, 600, 800, 600),
                    image,
                    {{"type", "engine.RectMask"}},
                    {{"type", "engine.ScrollView"},
                     {"fields", {{"content", "Canvas/List/Content"}, {"horizontal", false}}}}}},
                  {"children",
                   {{{"name", "Content"},
                     {"components",
                      {{{"type", "engine.RectLayout"},
                        {"fields",
                         {{"anchorMin", {0, 1}},
                          {"anchorMax", {0, 1}},
                          {"pivot", {0, 1}},
                          {"sizeDelta", {800, 1200}}}}}}},
                     {"children",
                      {{{"name", "Row"}, {"components", {Box(0, 1000, 800, 200), image, button}}},
                       {{"name", "Far"}, {"components", {Box(0, 0, 800, 200), image}}}}}}}}},
                 {{"name", "Overlay"},
                  {"active", false},
                  {"children", {{{"name", "Label"}, {"components", {Box(0, 0, 10, 10), image}}}}}}}}},
              {{"name", "EventSystem"}, {"components", {{{"type", "engine.EventSystem"}}}}},
              {{"name", "Speaker"},
               {"components",
                {{{"type", "engine.AudioSource"}, {"fields", {{"clip", "Audio/ring"}, {"loop", true}}}}}}},
              {{"name", "Screen"},
               {"components", {{{"type", "engine.VideoPlayer"}, {"fields", {{"clip", "Videos/intro"}}}}}}}}}};
        resources.Add("Scenes/UiTest", std::make_unique<engine::Template>(scene, true));
        world.rt.LoadScene("UiTest");
        // These are the three objects with a button; a click on any of them appears as an "[info]
        // clicked" line.
        for (const char* name : {"Under", "Over", "List/Content/Row"}) {
            auto* clicked =
                world.rt.FindByPath(std::string("Canvas/") + name)->GetComponent<engine::Button>();
            // The name is captured as a pointer, which stays valid because it points to a string
            // literal.
            clicked->onClick.AddListener(
                [this, name] { world.rt.GetLog().Info(std::string("clicked ") + name); });
        }
        callsim::UiCommands::Register(driver);
    }

    // Takes the full path from the root, unlike the commands, which also accept the end of a path.
    // The object has to exist, since the result is dereferenced unchecked.
    engine::SceneObject& Object(const std::string& path) { return *world.rt.FindByPath(path); }
};

// "Content/Row" is only the end of the full path, yet it is enough to find the row. The single
// click line belongs to the tap; the two where commands cause none.
TEST_F(UiCommandsTest, WhereGivesTheScreenPointATapWouldUse) {
    // The point a finger must press for the tap to land where "tap" presses: same centre, nothing pressed.
    EXPECT_THAT(Run("where Over\nwhere Content/Row\ntap Over\n"),
                ElementsAre("> Canvas/Over at (250, 100) of 540 x 960",
                            "> Canvas/List/Content/Row at (250, 550) of 540 x 960", "[info] clicked Over",
                            "> tapped Canvas/Over at (250, 100)"));
}

TEST_F(UiCommandsTest, TapReachesOnlyTheControlOnTop) {
    // Canvas centres: Over (500, 200), Under (300, 200) under Over, Row (500, 1100).
    EXPECT_THAT(
        Run("tap Over\ntap Content/Row\n"),
        ElementsAre("[info] clicked Over", "> tapped Canvas/Over at (250, 100)",
                    "[info] clicked List/Content/Row", "> tapped Canvas/List/Content/Row at (250, 550)"));
    // The finger lands on Over, which takes the click; Under never does.
    EXPECT_THAT(Run("tap Canvas/Under\n"),
                ElementsAre("[info] clicked Over",
                            "> error: tap: Error: Canvas/Under was not reached: the tap at (150, 100) hit "
                            "Canvas/Over"));
    // Nothing takes hits behind a text label, which does not take them itself.
    EXPECT_THAT(
        Run("tap Title\n"),
        ElementsAre("> error: tap: Error: Canvas/Title was not reached: nothing takes hits at (250, 775)"));
    // A button that is not interactable is still reached; it just does nothing.
    Object("Canvas/Over").GetComponent<engine::Button>()->interactable = false;
    // No click line this time, but the command still succeeds: reaching a control depends on what
    // takes the hit, not on whether the control reacts.
    EXPECT_THAT(Run("tap Over\n"), ElementsAre("> tapped Canvas/Over at (250, 100)"));
    // The two refusals are the taps on Under and Title; the tap on the button that is not
    // interactable does not count as an error.
    EXPECT_EQ(driver.ErrorCount(), 2);
    // Taps that miss their target have to release the pointer too, or the next press would start
    // from a held one.
    EXPECT_FALSE(Object("EventSystem").GetComponent<engine::EventSystem>()->IsPressed());
}

TEST_F(UiCommandsTest, DragScrollsWhatIsUnderThePressAndASmallMoveIsStillATap) {
    auto* content = Object("Canvas/List/Content").GetComponent<engine::RectLayout>();
    // Pressed on the row, the drag goes to the list that holds it, and the row's button is not clicked.
    // 50 screen pixels up are 100 canvas units.
    EXPECT_THAT(Run("drag Row 0 50\n"),
                ElementsAre("> dragged Canvas/List/Content/Row by (0, 50) from (250, 550)"));
    EXPECT_EQ(content->anchoredPosition, (engine::Vec2{0, 100}));
    // The press at (250, 450) is canvas point (500, 900), now below Row, whose lower edge has
    // moved up to 1100, so the list itself is hit. The 200 units add to the earlier 100.
    EXPECT_THAT(Run("drag List 0 100\n"), ElementsAre("> dragged Canvas/List by (0, 100) from (250, 450)"));
    EXPECT_EQ(content->anchoredPosition, (engine::Vec2{0, 300}));
    // Under the drag threshold nothing drags, and press and release on one button make a click.
    EXPECT_THAT(Run("drag Over 3 -2.5\n"),
                ElementsAre("[info] clicked Over",
                            "> dragged Canvas/Over by (3, -2.5) from (250, 100), no drag began"));
    // No click on Over is expected here, unlike with a tap on Under: 80 pixels up is canvas y 200
    // + 160 = 360, beyond Over's top edge at 300.
    EXPECT_THAT(Run("drag Under 0 80\n"),
                ElementsAre("> error: drag: Error: Canvas/Under was not reached: the press at (150, 100) hit "
                            "Canvas/Over"));
    EXPECT_FALSE(Object("EventSystem").GetComponent<engine::EventSystem>()->IsPressed());
}

// Each case pairs a command with the error it has to print. Some expected texts stop before the
// usage part, as "tap ver" does where "tap Nope" spells it out.
TEST_F(UiCommandsTest, BadTargetsAndArgumentsPrintOneErrorLineAndChangeNothing) {
    // The hide flags keep this object out of the commands' search, so the "tap Plumbing" case must
    // find nothing although the object exists and is active.
    world.rt.CreateSceneObject("Plumbing").SetHideFlags(engine::HideFlags::HideAndDontSave);
    // Label's own flag is active and only its parent is off, which still makes it inactive for a
    // tap. Offscreen is a valid target, but its centre, canvas (2050, 150), halves to (1025, 75),
    // past the 540 pixel width. For the distances, "nan" and "1e9" are refused although both are
    // written as C++ parses floating point numbers.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tap", "> error: tap: expects one argument, got 0 (usage: tap PATH)"},
        {"tap Nope", "> error: tap: no active object matches 'Nope' (usage: tap PATH)"},
        // Whole names only, and the path must end at the object.
        {"tap ver", "> error: tap: no active object matches 'ver'"},
        {"tap Plumbing", "> error: tap: no active object matches 'Plumbing'"},  // hidden from the hierarchy
        {"tap Label",
         "> error: tap: no active object matches 'Label'; Canvas/Overlay/Label is there but inactive"},
        {"tap Canvas//Over", "> error: tap: 'Canvas//Over' is not a path of names separated by '/'"},
        {"tap /Over", "> error: tap: '/Over' is not a path of names separated by '/'"},
        {"tap Speaker", "> error: tap: NullReferenceError: Speaker has no engine.RectLayout"},
        {"tap Offscreen",
         "> error: tap: Error: the centre of Canvas/Offscreen is at (1025, 75), off the 540 x 960 screen"},
        {"where Offscreen",
         "> error: where: Error: the centre of Canvas/Offscreen is at (1025, 75), off the 540 x 960 screen"},
        {"where Nope", "> error: where: no active object matches 'Nope' (usage: where PATH)"},
        {"drag Over 1", "> error: drag: expects 3 arguments, got 2 (usage: drag PATH DX DY)"},
        {"drag Over x 0", "> error: drag: 'x' is not a number of pixels"},
        {"drag Over 0 nan", "> error: drag: 'nan' is not a number of pixels"},
        {"drag Over 1e9 0", "> error: drag: '1e9' is not a number of pixels"},
        {"drag Nope 0 10", "> error: drag: no active object matches 'Nope'"},
    };
    ExpectOneErrorEach(cases);
    // No button was clicked by any of the refused commands.
    EXPECT_THAT(world.Infos(), IsEmpty());
    // The driver still works after a run of errors, so one bad line does not spoil those that
    // follow.
    EXPECT_THAT(Run("tap Over\n"), Contains("> tapped Canvas/Over at (250, 100)"));
}

// Two separate refusals: a disabled event system is named by the object that holds it, while a
// destroyed one is reported as absent from the scene.
TEST_F(UiCommandsTest, WithoutAWorkingEventSystemTapsAreRefused) {
    auto* events = Object("EventSystem").GetComponent<engine::EventSystem>();
    events->SetEnabled(false);
    EXPECT_THAT(Run("tap Over\n"),
                ElementsAre("> error: tap: Error: the event system on EventSystem is disabled"));
    // Leaves the events pointer dangling, so it must not be used below this line.
    world.rt.DestroyNow(Object("EventSystem"));
    EXPECT_THAT(
        Run("drag List 0 10\ntap Over\n"),
        ElementsAre(
            StartsWith("> error: drag: NullReferenceError: the scene has no active engine.EventSystem"),
            StartsWith("> error: tap: NullReferenceError: the scene has no active engine.EventSystem")));
    EXPECT_THAT(world.Infos(), IsEmpty());
}

// The driver's presses go the way a finger's do: a shown banner reserves its strip (the canvas lays out above
// it) and takes what lands on it, and a full-screen advertisement takes every press until it closes.
TEST_F(UiCommandsTest, AdvertisementsTakeTheDriversPressesAsTheyTakeAFingers) {
    sdk::AdNetwork& network = sdk::AdNetwork::For(world.rt);
    network.Init("k");
    network.LoadBanner(sdk::BannerSize::Smart, sdk::BannerEdge::Bottom);
    network.LoadInterstitial();
    // Gives both advertisements time to load. The banner then shows without a further call, while
    // the interstitial waits for ShowInterstitial.
    Run("seconds 1.2\n");
    // The banner is 960 / 16 = 60 pixels high; the canvas starts above it.
    EXPECT_EQ(world.rt.GetDevice().insetBottom, 60);
    // Over's centre is 100 pixels above the canvas's bottom edge, which the banner lifts by 60,
    // hence y 160. The x of 250 is unchanged, so the scale is still two units to a pixel.
    EXPECT_THAT(Run("tap Over\n"), ElementsAre("[info] clicked Over", "> tapped Canvas/Over at (250, 160)"));

    // A canvas that keeps the whole screen puts Over's centre (canvas y 50) on the strip.
    Object("Canvas").GetComponent<engine::Canvas>()->honourSafeArea = false;
    // Over now covers canvas y 0 to 200. Its centre at 100 units is 50 pixels up the screen,
    // inside the 60 pixel strip.
    Object("Canvas/Over").GetComponent<engine::RectLayout>()->anchoredPosition = {300, 0};
    EXPECT_THAT(
        Run("tap Over\ndrag Over 0 100\n"),
        ElementsAre("> error: tap: Error: Canvas/Over was not reached: the tap at (250, 50) was taken by "
                    "the banner",
                    "> error: drag: Error: Canvas/Over was not reached: the press at (250, 50) was taken "
                    "by the banner"));
    // Dump names the banner as the cover just as it names an object, and "takes hits" stays, since
    // Over itself has not changed.
    EXPECT_THAT(Run("dump\n"),
                Contains(StartsWith(">   Over [active, visible, takes hits, covered by the banner]")));

    network.ShowInterstitial();
    EXPECT_THAT(
        Run("tap Content/Row\n"),
        ElementsAre("> error: tap: Error: Canvas/List/Content/Row was not reached: the tap at (250, 550) "
                    "was taken by the full-screen interstitial"));
    // Row lies far above the banner, so only the interstitial can be what covers it.
    EXPECT_THAT(Run("dump\n"), Contains(StartsWith(">       Row [active, visible, takes hits, covered by the "
                                                   "full-screen interstitial]")));
    // Of all the presses in this test only the first tap got through to a button; the
    // advertisements swallowed the rest without a click underneath.
    EXPECT_THAT(world.Infos(), ElementsAre("clicked Over"));
    // One error each for the tap and the drag on the banner and for the tap under the
    // interstitial.
    EXPECT_EQ(driver.ErrorCount(), 3);
    // Hidden, the banner gives its strip back.
    network.HideBanner();
    EXPECT_EQ(world.rt.GetDevice().insetBottom, 0);
    EXPECT_FALSE(Object("EventSystem").GetComponent<engine::EventSystem>()->IsPressed());
}

// The first dump fixes the whole format for the untouched scene; the later ones change one state
// at a time and look for the affected lines only.
TEST_F(UiCommandsTest, DumpShowsWhatIsDrawnWhatTakesHitsAndWhatPlays) {
    // Under counts as covered although its left half is in plain view, in line with the tap, which
    // presses its centre. Ghost shows that a clear image is hidden and still takes hits. Label
    // sits under an inactive parent, so its image is listed without the sprite. The sound and the
    // video play from loading on, with no command needed.
    EXPECT_THAT(
        Run("dump\n"),
        ElementsAre(
            "> scene UiTest, 16 objects", "> Canvas [active] engine.RectLayout, engine.Canvas",
            ">   Under [active, visible, takes hits, covered by Canvas/Over] engine.RectLayout, engine.Image "
            "(sprite none), engine.Button",
            ">   Over [active, visible, takes hits] engine.RectLayout, engine.Image (sprite none), "
            "engine.Button",
            ">   Title [active, visible, no hits] engine.RectLayout, engine.TextLabel (text \"Hi, "
            "\\\"you\\\"\")",
            ">   Bar [active, visible, no hits] engine.RectLayout, engine.Image (sprite bar, fill 0.25 "
            "horizontal)",
            ">   Ghost [active, hidden: clear, takes hits] engine.RectLayout, engine.Image (sprite none)",
            ">   Offscreen [active, hidden: off screen, no hits] engine.RectLayout, engine.Image (sprite "
            "none)",
            ">   List [active, visible, takes hits] engine.RectLayout, engine.Image (sprite none), "
            "engine.RectMask, "
            "engine.ScrollView",
            ">     Content [active] engine.RectLayout",
            ">       Row [active, visible, takes hits] engine.RectLayout, engine.Image (sprite none), "
            "engine.Button",
            ">       Far [active, hidden: masked, no hits] engine.RectLayout, engine.Image (sprite none)",
            ">   Overlay [inactive]",
            ">     Label [active, under an inactive parent] engine.RectLayout, engine.Image",
            "> EventSystem [active] engine.EventSystem",
            "> Speaker [active] engine.AudioSource (clip ring, playing)",
            "> Screen [active] engine.VideoPlayer (clip intro, playing)"));

    // One-shots show in the next dump only; the looping clip plays on under them.
    auto* speaker = Object("Speaker").GetComponent<engine::AudioSource>();
    auto* click = world.rt.GetResources().Load<engine::AudioClip>("Audio/click");
    speaker->PlayOneShot(click);
    // The volume plays no part in the listing: both calls appear as the same "click".
    speaker->PlayOneShot(click, 0.5f);
    // Muting silences the source without stopping it, so the dump must still say "playing" and
    // still list the one-shots.
    speaker->SetMute(true);
    Object("Screen").GetComponent<engine::VideoPlayer>()->SetEnabled(false);
    // An image filled to 0 draws nothing, which dump reports as "hidden: empty". Bar takes no hits
    // in any case, because its raycastTarget is off.
    Object("Canvas/Bar").GetComponent<engine::Image>()->SetFillAmount(0);
    Object("Canvas/Over").GetComponent<engine::Button>()->interactable = false;
    auto lines = Run("frames 1\ndump\n");
    EXPECT_THAT(
        lines,
        Contains(
            "> Speaker [active] engine.AudioSource (clip ring, playing, muted, played once [click, click])"));
    EXPECT_THAT(lines, Contains("> Screen [active] engine.VideoPlayer (disabled, clip intro, stopped)"));
    EXPECT_THAT(lines, Contains(StartsWith(">   Bar [active, hidden: empty, no hits]")));
    EXPECT_THAT(lines, Contains(HasSubstr("engine.Button (not interactable)")));
    // Nothing has been played since the previous dump, so the list of one-shots is gone while the
    // loop and the mute remain.
    lines = Run("dump\n");
    EXPECT_THAT(lines, Contains("> Speaker [active] engine.AudioSource (clip ring, playing, muted)"));

    // Scrolled up by 600 units, Row leaves the mask and Far comes into sight.
    speaker->Stop();
    // 300 pixels are 600 units, the whole distance the list can scroll.
    EXPECT_THAT(Run("drag List 0 300\n"), ElementsAre(StartsWith("> dragged Canvas/List")));
    lines = Run("dump\n");
    // Row now fills canvas y 1600 to 1800, above the list's top edge at 1200, and Far fills 600 to
    // 800, just inside its bottom edge.
    EXPECT_THAT(lines, Contains(StartsWith(">       Row [active, hidden: masked, no hits]")));
    EXPECT_THAT(lines, Contains(StartsWith(">       Far [active, visible, takes hits]")));
    EXPECT_THAT(lines, Contains("> Speaker [active] engine.AudioSource (clip ring, stopped, muted)"));
}

// The player keeps the media record short for long runs; a dump after the oldest calls were dropped lists
// only what it still has, and the next one only what came since.
TEST_F(UiCommandsTest, PlayedOnceKeepsCountingAfterTheMediaRecordDropsItsOldestCalls) {
    // Sets the starting point: the next dump lists only what is played after this one.
    Run("dump\n");
    auto* speaker = Object("Speaker").GetComponent<engine::AudioSource>();
    auto* click = world.rt.GetResources().Load<engine::AudioClip>("Audio/click");
    const auto& record = *engine::RecordingMediaBackend::Of(world.rt);
    // More calls than the record holds, so that it has to drop its oldest ones; the two checks
    // below make sure that it did.
    for (int i = 0; i < 10000; ++i)
        speaker->PlayOneShot(click);
    EXPECT_GT(record.EventsDropped(), 0u);
    EXPECT_LT(record.Events().size(), 10000u);
    // Counts the clicks named on Speaker's line. When there is no such line it gives npos instead
    // of 0, so a missing line cannot pass for an empty list.
    const auto clicksIn = [](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (line.starts_with("> Speaker ")) {
                // Declared as std::size_t so that both return statements give the lambda the same
                // type, as npos requires.
                std::size_t count = 0;
                for (std::size_t at = line.find("click"); at != std::string::npos;
                     at = line.find("click", at + 1))
                    ++count;
                return count;
            }
        }
        return std::string::npos;
    };
    // The calls made while the scene loaded are the oldest and have been dropped, so each event
    // still kept is one of the clicks, and the two counts must agree.
    EXPECT_EQ(clicksIn(Run("dump\n")), record.Events().size());

    // One more call on a record that has already dropped events. The point reached by the last
    // dump has to take the dropped calls into account, because a plain index into the kept ones
    // would shift with each drop.
    speaker->PlayOneShot(click);
    EXPECT_THAT(Run("dump\n"),
                Contains("> Speaker [active] engine.AudioSource (clip ring, playing, played once [click])"));
    EXPECT_EQ(clicksIn(Run("dump\n")), 0u);
}

}  // namespace
