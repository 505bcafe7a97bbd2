/*
 * Runs two sample screens in a small world whose templates, view tables and scene are written to a
 * temporary folder. Pressing "Next" leads from `DemoView2` to `DemoView1` to the picker wheel,
 * each opened inside the one before. The entry object holds the table that turns a view's name
 * into a template's address, so the failure tests swap that table or destroy the object. The last
 * test points a button at the wrong object and expects a logged error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenWorld.h"
#include "engine/core/Error.h"
#include "engine/ui/Button.h"
#include "framework/DemoView1.h"
#include "framework/DemoView2.h"
#include "framework/VyrInitView.h"
#include "framework/VyrViewInfoSystem.h"
#include "framework/VyrWindow.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Ref;
using screentest::Raw;
using screentest::WriteFile;

// A sample screen's template: its button "Next" is bound to its Next, its sub-views go under "Body".
std::string Sample(const std::string& type) {
    // The operation is named after the view's type, and its target "." is resolved within the
    // template, so one text serves both samples. `PressNext` and the last test look the button up
    // by the name "Next".
    return R"({"name": ")" + type + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {"content": "Body"}}],
      "children": [{"name": "Next", "components": [{"type": "engine.Button", "fields": {"onClick": {"calls": [
                     {"target": ".", "operation": ")" +
           type + R"(.Next"}]}}}]},
                   {"name": "Body"}]})";
}

// The sample screens and a bare picker wheel pop-up (no frame runs, so it needs no wheel manager), with the
// entry object disabled: its creation step records it, its first frame does not ask for the loading screen.
struct DemoWorld {
    // `Options` writes the files while `world` is being initialised, before the world is built on
    // them. The scene is loaded after that, and `window` and `entry` can be found only once it is.
    DemoWorld() : dir(TestWorld::NewTempDir("demo")), world(Options(dir)) {
        world.rt.LoadScene("Main");
        window = Ref<VyrWindow>(world.rt.FindFirst<VyrWindow>());
        entry = Ref<VyrInitView>(world.rt.FindFirst<VyrInitView>());
    }
    ~DemoWorld() {
        // With an error code, a folder that cannot be removed is ignored instead of throwing from
        // a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Static, because it runs while the object is still being built and needs nothing but `dir`.
    static TestWorldOptions Options(const fs::path& dir) {
        WriteFile(dir / "Views/DemoView1.template.json", Sample("DemoView1"));
        WriteFile(dir / "Views/DemoView2.template.json", Sample("DemoView2"));
        WriteFile(dir / "Views/Wheel.template.json",
                  R"({"name": "Wheel", "components": [{"type": "VyrUIManagerV2.VyrPickerWheelPopUp"}]})");
        WriteFile(dir / "Registry.data.json", R"({"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [
            {"ViewName": "DemoView1", "Address": "Views/DemoView1"},
            {"ViewName": "DemoView2", "Address": "Views/DemoView2"},
            {"ViewName": "VyrUIManagerV2.VyrPickerWheelPopUp", "Address": "Views/Wheel"}]}})");
        // Files the picker wheel's name under the second sample's address, so a lookup succeeds
        // but yields a view of the wrong type.
        WriteFile(dir / "Mislabelled.data.json", R"({"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [
            {"ViewName": "VyrUIManagerV2.VyrPickerWheelPopUp", "Address": "Views/DemoView2"}]}})");
        WriteFile(dir / "Scenes/Main.scene.json", R"({"roots": [
            {"name": "Pool", "components": [{"type": "VyrPoolingGameManager"}]},
            {"name": "Window", "components": [{"type": "VyrWindow", "fields": {"content": "Window"}}]},
            {"name": "Init", "components": [{"type": "VyrInitView", "enabled": false,
              "fields": {"ViewInfoSystem": "Registry", "window": "Window"}}]}]})");
        TestWorldOptions options;
        options.resourcesDir = dir;
        return options;
    }
    static void PressNext(const VyrView& view) {
        view.GetTransform().Find("Next")->GetSceneObject().GetComponent<engine::Button>()->Press();
    }

    // Must stay declared before `world`: members are initialised in this order, and the world is
    // given this folder.
    fs::path dir;
    TestWorld world;
    Ref<VyrWindow> window;
    Ref<VyrInitView> entry;
};

TEST(DemoViewTest, EachSampleOpensTheNextScreenInsideItselfAndStaysShown) {
    DemoWorld d;
    const Ref<DemoView2> two = d.window->ShowSubView<DemoView2>();
    DemoWorld::PressNext(*two);
    // Stops the test here if nothing opened, since the next line reads the first entry.
    ASSERT_EQ(two->_history.size(), 1u);
    const Ref<VyrView> one = two->_history[0];
    ASSERT_NE(dynamic_cast<DemoView1*>(one.Get()), nullptr);
    DemoWorld::PressNext(*one);

    ASSERT_EQ(one->_history.size(), 1u);
    const Ref<VyrView> wheel = one->_history[0];
    EXPECT_EQ(d.world.rt.Types().NameOf(*wheel), "VyrUIManagerV2.VyrPickerWheelPopUp");
    // Three views shown, nested: each under its parent's content, each parent's history its one sub-view.
    EXPECT_EQ(Raw(d.window->_history), (std::vector<VyrView*>{two.Get()}));
    // `_history` and `_subViews` have to agree: the view that was opened is recorded in both.
    EXPECT_EQ(Raw(two->_history), (std::vector<VyrView*>{one.Get()}));
    EXPECT_EQ(Raw(two->_subViews), (std::vector<VyrView*>{one.Get()}));
    EXPECT_EQ(Raw(one->_history), (std::vector<VyrView*>{wheel.Get()}));
    EXPECT_EQ(one->GetTransform().GetParent(), two->content.Get());
    EXPECT_EQ(wheel->GetTransform().GetParent(), one->content.Get());
    EXPECT_EQ(wheel->parentView, one);
    EXPECT_EQ(one->parentView, Ref<VyrView>(two));
    // Opening a view must not hide those around it, so all three are still active at the end.
    for (const Ref<VyrView>& view : {Ref<VyrView>(two), one, wheel})
        EXPECT_TRUE(view->GetSceneObject().IsActiveInHierarchy()) << view->GetName();
    EXPECT_TRUE(wheel->isInit);
    EXPECT_TRUE(d.world.Errors().empty());
}

TEST(DemoViewTest, DemoView1FailsLikeShowSubViewWhenTheRowNamesAnotherScreen) {
    DemoWorld d;
    // Opened while the proper table is in use, as the mislabelled one has no row for `DemoView1`.
    const Ref<DemoView1> one = d.window->ShowSubView<DemoView1>();
    d.entry->ViewInfoSystem =
        Ref<VyrViewInfoSystem>(d.world.rt.GetResources().Load<VyrViewInfoSystem>("Mislabelled"));
    // `Next` asks for the picker wheel, gets a `DemoView2`, and fails on the type.
    EXPECT_THROW(one->Next(), engine::InvalidCastError);
    // Pushed and shown before the type was checked, as ShowSubView<T> does.
    ASSERT_EQ(one->_history.size(), 1u);
    // The wrong view is not taken back: after the exception it is still in the history.
    EXPECT_NE(dynamic_cast<DemoView2*>(one->_history[0].Get()), nullptr);
}

TEST(DemoViewTest, WithoutAnEntryObjectNextFailsBeforeTheStackChanges) {
    DemoWorld d;
    // Both screens are opened while the entry object exists, so that only `Next` meets its
    // absence.
    const Ref<DemoView1> one = d.window->ShowSubView<DemoView1>();
    const Ref<DemoView2> two = d.window->ShowSubView<DemoView2>();
    d.world.rt.DestroyNow(d.entry->GetSceneObject());
    // Called directly instead of through the button, so the exception reaches the test itself.
    EXPECT_THROW(one->Next(), engine::NullReferenceError);
    EXPECT_THROW(two->Next(), engine::NullReferenceError);
    EXPECT_TRUE(one->_history.empty());
    EXPECT_TRUE(two->_history.empty());
}

TEST(DemoViewTest, ABoundHandlerOnAnObjectWithoutItsComponentIsAnErrorLine) {
    DemoWorld d;
    const Ref<DemoView2> two = d.window->ShowSubView<DemoView2>();
    // This is the button's click event, not the button. The template gave it one call, so
    // `calls[0]` exists.
    auto& button = two->GetTransform().Find("Next")->GetSceneObject().GetComponent<engine::Button>()->onClick;
    button.calls[0].target = Ref<engine::SceneObject>(&d.window->GetSceneObject());
    // The failure does not come out of `Invoke` as an exception: it becomes one error line naming
    // the target object and the operation, and no screen opens.
    button.Invoke();
    ASSERT_EQ(d.world.Errors().size(), 1u);
    EXPECT_EQ(d.world.Errors()[0], "NullReferenceError: 'Window' has nothing to run DemoView2.Next on");
    EXPECT_TRUE(two->_history.empty());
}

}  // namespace
