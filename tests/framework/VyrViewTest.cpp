/*
 * Drives the view stack through a test world that holds a window, a pool, an entry object and a
 * screen registry. ShowSubView loads a view and pushes it onto its parent, GetView loads one
 * without pushing, Back pops, and Hide parks a view in the pool for the next push. Most checks
 * compare the parent's _history and _subViews with the Journal, where the test screens write their
 * Init, Show, Hide and Destroyed steps in order. Several tests clear the Journal halfway, so that
 * only the steps of the call under test remain.
 */
#include "framework/VyrView.h"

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
using screentest::ScreenWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using screentest::Bare;
using screentest::Mislabelled;
using screentest::Orphan;
using screentest::ScreenA;
using screentest::ScreenB;
using screentest::ScreenC;
using screentest::Texty;
using screentest::Unlisted;

// A plain function around the member template, so that the failure table can store &Show<Unlisted>
// and the like as a std::function; the returned reference is dropped.
template <class T>
void Show(ScreenWorld& s) {
    s.window->ShowSubView<T>();
}

// GoogleTest builds a new fixture object for each TEST_F, so no test sees views pushed by another.
// The table-driven tests use TEST instead and build one ScreenWorld per case.
class ViewStackTest : public ::testing::Test {
  protected:
    ScreenWorld s;
};

TEST_F(ViewStackTest, PushAttachesActivatesInitialisesOnceThenShows) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    ASSERT_TRUE(a);

    const engine::Transform& t = a->GetTransform();
    EXPECT_EQ(t.GetParent(), &s.Content());
    // The template is at (5, 6), turned 30 degrees and scaled 2: the push puts it flat at the container's
    // origin.
    EXPECT_EQ(t.GetLocalPosition(), engine::Vec3::Zero());
    EXPECT_TRUE(t.GetLocalRotation().SameAs(engine::Quat::Identity()));
    EXPECT_EQ(t.GetLocalScale(), engine::Vec3::One());
    EXPECT_TRUE(a->GetSceneObject().IsActiveInHierarchy());

    // One push adds the view to both lists. They part ways later: Show empties _subViews but not
    // _history.
    EXPECT_THAT(Raw(s.window->_history), ElementsAre(a.Get()));
    EXPECT_THAT(Raw(s.window->_subViews), ElementsAre(a.Get()));
    EXPECT_EQ(a->parentView.Get(), s.window.Get());
    EXPECT_TRUE(a->isInit);
    EXPECT_EQ(a->content.Get(), &a->GetTransform()) << "an empty content becomes the view's own transform";
    EXPECT_THAT(Journal(), ElementsAre("Init ScreenA", "Show ScreenA"));
    EXPECT_THAT(s.world.Errors(), IsEmpty());

    // ScreenA covers an empty content, ScreenB one that is already set: the first is filled in,
    // the second must not be overwritten.
    const Ref<ScreenB> b = s.window->ShowSubView<ScreenB>();
    EXPECT_EQ(b->content->GetSceneObject().GetName(), "Body") << "a content set in the template is kept";
}

TEST_F(ViewStackTest, PooledInstanceIsPushedAgainWithoutASecondInit) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    a->Hide();
    EXPECT_FALSE(a->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(a->GetTransform().GetParent(), &s.pool->GetTransform());
    EXPECT_THAT(Raw(s.window->_history), ElementsAre(a.Get())) << "Hide leaves the parent's lists alone";
    EXPECT_EQ(a->parentView.Get(), s.window.Get()) << "Hide leaves parentView alone";

    // Counted after the first push, so an unchanged number shows that the second push copied no
    // template.
    const std::size_t made = s.world.rt.InstantiationCount();
    const Ref<ScreenA> again = s.window->ShowSubView<ScreenA>();
    EXPECT_EQ(again.Get(), a.Get());
    EXPECT_EQ(s.world.rt.InstantiationCount(), made);
    EXPECT_EQ(a->initCount, 1);
    EXPECT_EQ(a->showCount, 2);
    EXPECT_TRUE(a->GetSceneObject().IsActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().GetParent(), &s.Content());
    // Hide left the first entry in place and the push appended another, so one instance can stand
    // in the history twice.
    EXPECT_THAT(Raw(s.window->_history), ElementsAre(a.Get(), a.Get()));
    EXPECT_THAT(Journal(), ElementsAre("Init ScreenA", "Show ScreenA", "Hide ScreenA", "Show ScreenA"));
}

TEST_F(ViewStackTest, ShowStartsNewSubViewsButKeepsHistory) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    const Ref<ScreenB> b = a->ShowSubView<ScreenB>();
    EXPECT_EQ(b->GetTransform().GetParent(), &a->GetTransform());
    ASSERT_THAT(Raw(a->_subViews), ElementsAre(b.Get()));

    // A repeated Show starts an empty list of sub-views, yet b stays in the history, where Back
    // can still find it.
    a->Show();
    EXPECT_THAT(a->_subViews, IsEmpty());
    EXPECT_THAT(Raw(a->_history), ElementsAre(b.Get()));
}

TEST_F(ViewStackTest, LastViewAndIndexOf) {
    EXPECT_FALSE(s.window->LastView());
    // A null reference is a permitted argument and counts as not found.
    EXPECT_EQ(s.window->IndexOf(Ref<VyrView>()), -1);

    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    const Ref<ScreenB> b = s.window->ShowSubView<ScreenB>();
    // The history is now a, b, a. LastView reads it from the end and IndexOf from the front, which
    // is why both lead to a, at different entries.
    s.window->ShowSubView(a);  // the same instance a second time
    const Ref<ScreenC> loose = s.window->GetView<ScreenC>();

    EXPECT_EQ(s.window->LastView().Get(), a.Get());
    EXPECT_EQ(s.window->IndexOf(a), 0) << "the first of two entries";
    EXPECT_EQ(s.window->IndexOf(b), 1);
    EXPECT_EQ(s.window->IndexOf(loose), -1);
}

TEST_F(ViewStackTest, BackHidesTheTopAndRemovesOneEntry) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    const Ref<ScreenB> b = s.window->ShowSubView<ScreenB>();
    Journal().clear();

    s.window->Back();
    EXPECT_THAT(Raw(s.window->_history), ElementsAre(a.Get()));
    EXPECT_THAT(Journal(), ElementsAre("Hide ScreenB"));
    EXPECT_EQ(b->GetTransform().GetParent(), &s.pool->GetTransform());
    // Pushing ScreenB never hid ScreenA, so Back has nothing to show again: the Journal holds the
    // one Hide and no Show.
    EXPECT_TRUE(a->GetSceneObject().IsActiveInHierarchy());
}

TEST_F(ViewStackTest, BackWithEmptyHistoryAsksTheParent) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    Journal().clear();

    // The view a has no history of its own, so the call passes to its parentView, the window,
    // which pops its top entry: a itself.
    a->Back();
    EXPECT_THAT(s.window->_history, IsEmpty());
    EXPECT_THAT(Journal(), ElementsAre("Hide ScreenA"));
}

TEST_F(ViewStackTest, BackWithNothingBelowOrAboveHidesTheViewItself) {
    // A pooled view is parked...
    const Ref<ScreenC> loose = s.window->GetView<ScreenC>();
    // GetView sets no parentView and this view has pushed nothing, so Back can neither pop nor ask
    // a parent and hides the view instead.
    loose->Back();
    EXPECT_EQ(loose->GetTransform().GetParent(), &s.pool->GetTransform());
    EXPECT_EQ(
        s.pool->hashSet.count(loose->GetSceneObject().GetComponent<VyrPoolingGameItem>()->GetInstanceId()),
        1u);

    // ...and a view placed in the scene, such as the window, is destroyed at the end of the frame.
    s.window->Back();
    // The window is still alive here because its destruction waits for the end of the frame; the
    // next frame completes it and also takes it off the static list.
    EXPECT_TRUE(s.window);
    s.world.Frames(1);
    EXPECT_FALSE(s.window);
    EXPECT_THAT(VyrWindow::windows, IsEmpty());
}

TEST(ViewStackBackTo, PopsEverythingAboveThePosition) {
    struct Case {
        int position;
        std::vector<std::string> remaining;
        std::vector<std::string> hidden;
    };
    // The history is A, B, C at positions 0 to 2. Back(0) hides C and then B, from the top down,
    // and keeps A; Back(1) hides only C. Position 2 is already the top, and 3 and -1 lie outside
    // the history, so these three change nothing.
    const std::vector<Case> cases = {
        {0, {"ScreenA"}, {"Hide ScreenC", "Hide ScreenB"}}, {1, {"ScreenA", "ScreenB"}, {"Hide ScreenC"}},
        {2, {"ScreenA", "ScreenB", "ScreenC"}, {}},         {3, {"ScreenA", "ScreenB", "ScreenC"}, {}},
        {-1, {"ScreenA", "ScreenB", "ScreenC"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Back(" + std::to_string(c.position) + ")");
        ScreenWorld s;
        s.window->ShowSubView<ScreenA>();
        s.window->ShowSubView<ScreenB>();
        s.window->ShowSubView<ScreenC>();
        Journal().clear();

        s.window->Back(c.position);
        std::vector<std::string> remaining;
        for (const auto& v : s.window->_history)
            remaining.push_back(v->GetName());
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(Journal(), c.hidden);
        EXPECT_TRUE(s.window->LastView()->GetSceneObject().IsActiveInHierarchy());
    }
}

TEST_F(ViewStackTest, BackToAViewPushedTwiceLeavesItShownOnTop) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    const Ref<ScreenB> b = s.window->ShowSubView<ScreenB>();
    s.window->ShowSubView(a);  // the same instance again: its later entry is not another view to hide
    s.window->ShowSubView<ScreenC>();
    s.window->GetView<ScreenB>();  // a second B, loaded under the container after a
    Journal().clear();

    // The history is a, b, a, C and IndexOf gives 0, the first a. Going back to it drops three
    // entries but hides only C and b, since hiding the later a would also hide the view that has
    // to stay.
    s.window->Back(s.window->IndexOf(a));
    EXPECT_THAT(Raw(s.window->_history), ElementsAre(a.Get()));
    EXPECT_THAT(Journal(), ElementsAre("Hide ScreenC", "Hide ScreenB"));
    EXPECT_TRUE(a->GetSceneObject().IsActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().GetParent(), &s.Content());
    // The second ScreenB was added behind a and is still there, so a is the last child only if
    // Back moves it to the end.
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), s.Content().ChildCount() - 1);
}

TEST_F(ViewStackTest, GetViewLoadsWithoutPushing) {
    const Ref<ScreenC> c = s.window->GetView<ScreenC>();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(c->GetTransform().GetParent(), &s.Content());
    // Init belongs to the push, not to loading, so a view that was only fetched has neither run it
    // nor been given a parent.
    EXPECT_FALSE(c->isInit);
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_THAT(s.window->_history, IsEmpty());
    EXPECT_FALSE(c->parentView);
}

TEST_F(ViewStackTest, AViewOfAnotherTypeFailsTheConversion) {
    // The row "TestScreens.Mislabelled" leads to ScreenB's template. ShowSubView has pushed and shown it by
    // then.
    EXPECT_THROW(s.window->ShowSubView<Mislabelled>(), engine::InvalidCastError);
    // The conversion to the requested type comes last, so the exception does not undo the push:
    // the ScreenB stays in the history and on show.
    ASSERT_EQ(s.window->_history.size(), 1u);
    EXPECT_NE(dynamic_cast<ScreenB*>(s.window->LastView().Get()), nullptr);
    EXPECT_THAT(Journal(), ElementsAre("Init ScreenB", "Show ScreenB"));

    // GetView leaves it loaded, inactive under the content.
    Journal().clear();
    // Taken before the call, because the loaded view stays behind as one more child, the last one,
    // although the caller never receives it.
    const std::size_t children = static_cast<std::size_t>(s.Content().ChildCount());
    EXPECT_THROW(s.window->GetView<Mislabelled>(), engine::InvalidCastError);
    EXPECT_EQ(static_cast<std::size_t>(s.Content().ChildCount()), children + 1);
    EXPECT_FALSE(s.Content().GetChild(s.Content().ChildCount() - 1)->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(s.window->_history.size(), 1u);
    EXPECT_THAT(Journal(), IsEmpty());

    EXPECT_THAT(s.FailureOf([&] { s.window->ShowSubView<Mislabelled>(); }),
                HasSubstr("InvalidCastError: the screen 'ScreenB' is a TestScreens.ScreenB, not a "
                          "TestScreens.Mislabelled"));
}

TEST(ViewStackFailures, MissingPiecesFailWithANullReferenceAndLeaveTheStack) {
    struct Case {
        const char* what;
        std::function<void(ScreenWorld&)> prepare;
        std::function<void(ScreenWorld&)> act;
        const char* message;
        // Copies of a template made before the failure. It is 1 only for the template without a
        // view, whose lack shows once it has been copied; the other rows fail earlier.
        std::size_t instantiated;
    };
    // For the rows where the requested screen type is itself the cause; the last three rows ask
    // for the valid ScreenA and take a piece out of the world instead.
    const auto nothing = [](ScreenWorld&) {};
    const std::vector<Case> cases = {
        {"no registry row", nothing, &Show<Unlisted>, "the screen registry has no row 'TestScreens.Unlisted'",
         0},
        {"no row, GetView", nothing, [](ScreenWorld& s) { s.window->GetView<Unlisted>(); },
         "the screen registry has no row", 0},
        {"nothing at the address", nothing, &Show<Orphan>, "there is no template at 'Views/Nothing'", 0},
        {"a text at the address", nothing, &Show<Texty>, "there is no template at 'Views/Note'", 0},
        {"a template without a view", nothing, &Show<Bare>, "there is no view to show", 1},
        {"no entry object", [](ScreenWorld& s) { s.world.rt.DestroyNow(s.entry->GetSceneObject()); },
         &Show<ScreenA>, "no entry object (VyrInitView)", 0},
        {"an entry object without registry", [](ScreenWorld& s) { s.entry->ViewInfoSystem = nullptr; },
         &Show<ScreenA>, "the entry object has no screen registry", 0},
        {"no pool", [](ScreenWorld& s) { s.world.rt.DestroyNow(s.pool->GetSceneObject()); }, &Show<ScreenA>,
         "there is no object pool", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld s;
        c.prepare(s);
        // Read after prepare, so that the difference below counts only what act instantiates.
        const std::size_t made = s.world.rt.InstantiationCount();
        EXPECT_THAT(s.FailureOf([&] { c.act(s); }),
                    HasSubstr(std::string("NullReferenceError: ") + c.message));
        // Unlike a failed conversion, these failures come before the push, so neither list may
        // hold a half-loaded view.
        EXPECT_THAT(s.window->_history, IsEmpty());
        EXPECT_THAT(s.window->_subViews, IsEmpty());
        EXPECT_EQ(s.world.rt.InstantiationCount() - made, c.instantiated);
        EXPECT_THAT(Journal(), IsEmpty());
    }
}

TEST_F(ViewStackTest, RenameUsesTheShortClassName) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    a->GetSceneObject().SetName("Something else");
    a->Rename();
    // The name loses its qualifier: the registry knows this class as TestScreens.ScreenA, the
    // object is called ScreenA.
    EXPECT_EQ(a->GetSceneObject().GetName(), "ScreenA");
}

TEST_F(ViewStackTest, DestroyStepNotifiesOnceAndForgetsTheParent) {
    const Ref<ScreenA> a = s.window->ShowSubView<ScreenA>();
    int calls = 0;
    a->destroyEvent = [&] { ++calls; };
    Journal().clear();

    s.world.rt.DestroyNow(a->GetSceneObject());
    // DestroyNow has already run the destroy step; the extra frames would expose a second
    // notification.
    s.world.Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(Journal(), ElementsAre("Destroyed ScreenA parent=cleared"));
}

}  // namespace
