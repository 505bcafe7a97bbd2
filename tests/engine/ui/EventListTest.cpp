/*
 * Exercises the event list behind a button's click: listeners added from code, calls written as
 * data in a template, and operations looked up by name. The tests build a TestWorld, fire the list
 * directly or through Button::Press, then read object state and the world's error log. A failing
 * entry is expected to land in that log while the entries after it still run. Operations are
 * registered through a static function and so are not tied to one world, which matters for what a
 * test leaves registered.
 */
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The unique_ptr hands the template to the world's resources, so the returned reference must not
// be used after the world is gone. The cast relies on Add returning the asset just given to it.
const Template& AddTemplate(TestWorld& world, const std::string& path, const char* json) {
    return static_cast<Template&>(
        world.rt.GetResources().Add(path, std::make_unique<Template>(nlohmann::json::parse(json), false)));
}

TEST(EventListTest, CodeListenersRunInOrderAndCanBeRemoved) {
    TestWorld world;
    EventList list;
    std::vector<int> seen;
    list.AddListener([&] { seen.push_back(1); });
    const int second = list.AddListener([&] { seen.push_back(2); });
    list.AddListener([&] { throw ArgumentError("boom"); });
    list.AddListener([&] { seen.push_back(4); });
    list.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));  // the failing one is logged, the rest run
    EXPECT_EQ(world.Errors(), (std::vector<std::string>{"ArgumentError: boom"}));
    list.RemoveListener(second);
    seen.clear();
    list.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));
}

TEST(EventListTest, DataCallsFromTemplateRunTheirOperations) {
    TestWorld world;
    // The fourth call names an unknown operation and the sixth a target that does not exist; the
    // valid fifth sits between them to show that a failure does not end the run.
    const auto& tpl = AddTemplate(world, "Views/Panel", R"({
      "name": "Panel",
      "components": [{"type": "engine.Button", "fields": {"onClick": {"calls": [
        {"target": "Popup", "operation": "Activate"},
        {"target": "Banner", "operation": "Deactivate"},
        {"target": "Banner", "operation": "DisableComponent", "argument": "engine.Image"},
        {"target": "Popup", "operation": "NoSuchOperation"},
        {"target": "Popup", "operation": "EnableComponent", "argument": "engine.Image"},
        {"target": "Gone", "operation": "Activate"}
      ]}}}],
      "children": [
        {"name": "Popup", "active": false, "components": [{"type": "engine.Image", "enabled": false}]},
        {"name": "Banner", "components": [{"type": "engine.Image"}]}
      ]})");
    SceneObject& panel = world.rt.Instantiate(tpl);
    auto* button = panel.GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->onClick.calls.size(), 6u);
    SceneObject& popup = panel.GetTransform().Find("Popup")->GetSceneObject();
    SceneObject& banner = panel.GetTransform().Find("Banner")->GetSceneObject();
    world.ClearLog();

    button->Press();
    EXPECT_TRUE(popup.IsActiveSelf());
    EXPECT_TRUE(popup.GetComponent<Image>()->IsEnabled());
    EXPECT_FALSE(banner.IsActiveSelf());
    EXPECT_FALSE(banner.GetComponent<Image>()->IsEnabled());
    const auto errors = world.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("NoSuchOperation"), std::string::npos);
    EXPECT_NE(errors[1].find("NullReferenceError"), std::string::npos);

    // A clone's calls point into the clone.
    SceneObject& copy = world.rt.Clone(panel);
    // Both popups are switched off first, so the one that comes on shows which object the copied
    // call targets.
    copy.GetTransform().Find("Popup")->GetSceneObject().SetActive(false);
    popup.SetActive(false);
    copy.GetComponent<Button>()->Press();
    EXPECT_TRUE(copy.GetTransform().Find("Popup")->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(popup.IsActiveSelf());
}

TEST(EventListTest, RegisteredOperationsAndButtonInteractable) {
    TestWorld world;
    std::vector<std::string> played;
    // The lambda refers to the local `played`, but the registration outlasts this test, so the
    // last line replaces it with one that captures nothing.
    EventList::RegisterOperation("TestRecord", [&](SceneObject& o, const std::string& arg) {
        played.push_back(o.GetName() + ":" + arg);
    });
    ASSERT_TRUE(EventList::HasOperation("TestRecord"));
    auto& o = world.rt.CreateSceneObject("Speaker");
    auto& button = o.AddComponent<Button>();
    button.onClick.calls.push_back({&o, "TestRecord", "ring"});
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Only the first press counts: the second meets interactable = false, the third an inactive
    // object.
    button.Press();
    button.interactable = false;
    button.Press();
    button.interactable = true;
    o.SetActive(false);
    button.Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(played, (std::vector<std::string>{"Speaker:ring"}));
    EventList::RegisterOperation("TestRecord", [](SceneObject&, const std::string&) {});
}

}  // namespace
