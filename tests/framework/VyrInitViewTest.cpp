/*
 * Tests how the entry object turns a screen name, a type or an existing view into a loaded
 * instance, and how it opens the first screen. Most tests use a fixture whose ScreenWorld keeps
 * the entry object disabled, so its first-frame step stays out of the way. The last test enables
 * it on purpose, in a new world for each case, and reads the logged error together with the
 * window's history.
 */
#include "framework/VyrInitView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/core/Transform.h"

namespace {

using engine::Ref;
using screentest::Journal;
using screentest::Raw;
using screentest::ScreenA;
using screentest::ScreenB;
using screentest::ScreenWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// gtest builds a new fixture for each test, so the registry, the pool and the journal start fresh
// each time.
class VyrInitViewTest : public ::testing::Test {
  protected:
    ScreenWorld s;
};

TEST_F(VyrInitViewTest, RegistryRowsComeFromTheDataAsset) {
    const auto& rows = s.entry->ViewInfoSystem->ViewInfos;
    // One row for each entry of ViewInfos that WriteResources puts in the asset, in the same
    // order, so index 1 is ScreenB.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1].ViewName, "TestScreens.ScreenB");
    EXPECT_EQ(rows[1].Address, "Views/ScreenB");
    EXPECT_EQ(s.entry->window.Get(), s.window.Get());
    EXPECT_EQ(VyrInitView::_instance.Get(), s.entry.Get());
}

TEST_F(VyrInitViewTest, InitLoadsAnInactiveInstanceUnderTheParent) {
    const Ref<VyrView> view = s.entry->Init("TestScreens.ScreenA", &s.Content());
    ASSERT_NE(dynamic_cast<ScreenA*>(view.Get()), nullptr);
    const engine::Transform& t = view->GetTransform();
    EXPECT_FALSE(view->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(t.GetParent(), &s.Content());
    // The template stores position (5, 6, 0) and a 30 degree turn, so zero and identity prove that
    // loading resets them.
    EXPECT_EQ(t.GetLocalPosition(), engine::Vec3::Zero());
    EXPECT_TRUE(t.GetLocalRotation().SameAs(engine::Quat::Identity()));
    // Loading alone neither initialises nor shows the screen: isInit is still false and the probe
    // has logged nothing.
    EXPECT_FALSE(view->isInit);
    EXPECT_THAT(Journal(), IsEmpty());

    const Ref<VyrView> rootLevel = s.entry->Init<ScreenB>(nullptr);
    EXPECT_EQ(rootLevel->GetTransform().GetParent(), nullptr);
    EXPECT_NE(dynamic_cast<ScreenB*>(rootLevel.Get()), nullptr);
}

TEST_F(VyrInitViewTest, InitForAViewLoadsItsRunTimeType) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    // With the object renamed and the view passed as a plain VyrView reference, only the run-time
    // type can still lead to ScreenA's row. The new instance carries the template's name, not this
    // one.
    a->GetSceneObject().SetName("JVONextView");
    const Ref<VyrView> other = s.entry->Init(Ref<VyrView>(a), &s.Content());
    EXPECT_NE(other.Get(), a.Get()) << "the first instance is still shown";
    EXPECT_NE(dynamic_cast<ScreenA*>(other.Get()), nullptr);
    EXPECT_EQ(other->GetSceneObject().GetName(), "ScreenA");
}

TEST_F(VyrInitViewTest, SameScreenTwiceWhileShownMakesTwoAndAHiddenOneIsReused) {
    // Instances are counted from here, so those made while the scene loaded do not matter.
    const std::size_t before = s.world.rt.InstantiationCount();
    const Ref<ScreenA> first = s.window->ShowSubView<ScreenA>();
    const Ref<ScreenA> second = s.window->ShowSubView<ScreenA>();
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(s.world.rt.InstantiationCount() - before, 2u);

    first->Hide();
    const Ref<VyrView> third = s.entry->Init<ScreenA>(&s.Content());
    // The hidden instance is handed back instead of a new one: the count stays at 2, and isInit is
    // still true from its first showing.
    EXPECT_EQ(third.Get(), first.Get());
    EXPECT_TRUE(third->isInit);
    EXPECT_EQ(s.world.rt.InstantiationCount() - before, 2u);
}

TEST_F(VyrInitViewTest, ALaterEntryObjectReplacesTheEarlierOne) {
    auto& later = s.world.rt.CreateSceneObject("Init2").AddComponent<VyrInitView>();
    EXPECT_EQ(VyrInitView::_instance.Get(), &later);
    // The earlier object goes while _instance already points to the later one, so its destruction
    // must leave that reference alone. Destroying the current holder, below, does empty it.
    s.world.rt.DestroyNow(s.entry->GetSceneObject());
    EXPECT_EQ(VyrInitView::_instance.Get(), &later) << "destroying an earlier one does not clear the later";
    s.world.rt.DestroyNow(later.GetSceneObject());
    EXPECT_FALSE(VyrInitView::_instance);
}

TEST(VyrInitViewFirstFrame, AsksTheWindowForTheLoadingScreenByName) {
    struct Case {
        const char* what;
        std::function<void(ScreenWorld&)> prepare;
        const char* error;
        std::vector<std::string> pushed;
    };
    // In the second case the history holds ScreenA although the call fails: the screen is pushed
    // before its type is compared with the one asked for. The other two cases fail before anything
    // is pushed.
    const std::vector<Case> cases = {
        {"no row",
         [](ScreenWorld&) {},
         "NullReferenceError: the screen registry has no row 'JOVLoadView'",
         {}},
        {"the row leads to another screen",
         [](ScreenWorld& s) {
             screentest::WriteFile(s.dir / "LoadRegistry.data.json",
                                   R"({"type": "VyrViewInfoSystem", "fields": {"ViewInfos": [
                                       {"ViewName": "JOVLoadView", "Address": "Views/ScreenA"}]}})");
             s.entry->ViewInfoSystem =
                 Ref<VyrViewInfoSystem>(s.world.rt.GetResources().Load<VyrViewInfoSystem>("LoadRegistry"));
         },
         "InvalidCastError: the first screen 'ScreenA' is a TestScreens.ScreenA, not a JOVLoadView",
         {"ScreenA"}},
        {"no window",
         [](ScreenWorld& s) { s.entry->window = nullptr; },
         "NullReferenceError: the entry object has no window",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld s;
        c.prepare(s);
        // The scene leaves the entry object disabled, which gives prepare time to change its
        // registry or window; the step then runs in the next frame.
        s.entry->SetEnabled(true);
        s.world.Frames(1);
        const auto errors = s.world.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.error));
        std::vector<std::string> pushed;
        for (const auto& v : s.window->_history)
            pushed.push_back(v->GetName());
        EXPECT_EQ(pushed, c.pushed);
        s.world.Frames(1);
        EXPECT_EQ(s.world.Errors().size(), 1u) << "the first-frame step runs once";
    }
}

}  // namespace
