/*
 * Pins down when the lifecycle steps of a component run and in what order, from creation and
 * enabling through the frame steps, pause and focus to disabling and destruction. Probes write
 * their steps into a shared journal; a test acts on the scene, takes the journal and compares the
 * sequence. Taking it also empties it, so a bare call to Take throws away the entries of the
 * setup. The last tests make hooks throw and check that the error is logged while the other steps
 * still run.
 */
#include "engine/core/Lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
  protected:
    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world.rt.CreateSceneObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    // What the journal got since the last call.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;  // before the world: its teardown still writes here
    TestWorld world;
};

TEST_F(LifecycleTest, CreationStepRunsAtOnceOnAnActiveObject) {
    auto& o = Make("o");
    o.AddComponent<ProbeComponent>(journal, "a");
    EXPECT_THAT(Take(), ElementsAre("a.OnCreate", "a.OnEnable"));
}

TEST_F(LifecycleTest, CreationStepWaitsForTheFirstActivation) {
    auto& parent = Make("parent");
    auto& child = Make("child", &parent);
    // With the parent off the child is inactive in the hierarchy, so c gets no creation step, not
    // even after two frames.
    parent.SetActive(false);
    child.AddComponent<ProbeComponent>(journal, "c");
    world.Frames(2);
    EXPECT_THAT(Take(), IsEmpty());

    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("c.OnCreate", "c.OnEnable"));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("c.OnDisable", "c.OnEnable"));
}

TEST_F(LifecycleTest, ActivationChangesFollowTheHierarchy) {
    auto& root = Make("root");
    auto& child = Make("child", &root);
    auto& grandchild = Make("grandchild", &child);
    auto& off = Make("off", &root);
    // Off before its probe is added, so that probe stays out of every journal below.
    off.SetActive(false);
    root.AddComponent<ProbeComponent>(journal, "r");
    child.AddComponent<ProbeComponent>(journal, "c");
    grandchild.AddComponent<ProbeComponent>(journal, "g");
    off.AddComponent<ProbeComponent>(journal, "off");
    Take();

    root.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("r.OnDisable", "c.OnDisable", "g.OnDisable"));
    EXPECT_FALSE(grandchild.IsActiveInHierarchy());
    EXPECT_TRUE(grandchild.IsActiveSelf());

    root.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.OnEnable", "c.OnEnable", "g.OnEnable"));

    // Deactivating an object that is already inactive in the hierarchy changes nothing below it.
    root.SetActive(false);
    Take();
    // child is now off by its own flag, so switching root on reaches r and stops there, leaving
    // out g below it.
    child.SetActive(false);
    root.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.OnEnable"));

    // Moving under an inactive parent and back counts as deactivation and activation.
    grandchild.GetTransform().SetParent(&root.GetTransform());
    // The own flag of grandchild was on all along; the active new parent is enough to enable it.
    EXPECT_THAT(Take(), ElementsAre("g.OnEnable"));
    grandchild.GetTransform().SetParent(&child.GetTransform());
    EXPECT_THAT(Take(), ElementsAre("g.OnDisable"));
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsFrameSteps) {
    auto& o = Make("o");
    auto& probe = o.AddComponent<ProbeComponent>(journal, "a");
    world.Frames(1);
    Take();

    probe.SetEnabled(false);
    world.Frames(2);
    // Switching the object while the component is disabled must add no steps; the one OnDisable
    // comes from SetEnabled.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable"));

    probe.SetEnabled(true);
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.OnFrame"));
}

TEST_F(LifecycleTest, FirstFrameStepRunsOnceBeforeTheFirstFrameStep) {
    auto& o = Make("o");
    o.AddComponent<ProbeComponent>(journal, "a");
    Take();
    world.Frames(3);
    EXPECT_THAT(Take(), ElementsAre("a.OnFirstFrame", "a.OnFrame", "a.OnFrame", "a.OnFrame"));

    o.SetActive(false);
    o.SetActive(true);
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnEnable", "a.OnFrame"));
}

TEST_F(LifecycleTest, FirstFrameStepWaitsUntilTheComponentIsActive) {
    auto& o = Make("o");
    auto& probe = o.AddComponent<ProbeComponent>(journal, "a");
    // Two things block the first-frame step in turn: first the component is disabled, then its
    // object is inactive. It must still be due when both are cleared.
    probe.SetEnabled(false);
    world.Frames(2);
    o.SetActive(false);
    probe.SetEnabled(true);
    world.Frames(2);
    Take();

    o.SetActive(true);
    world.Frames(2);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.OnFirstFrame", "a.OnFrame", "a.OnFrame"));
}

TEST_F(LifecycleTest, ComponentAddedDuringTheFrameStepsWaitsForTheNextFrame) {
    auto& o = Make("o");
    auto& adder = o.AddComponent<ProbeComponent>(journal, "a");
    world.Frames(1);
    // late gets its creation and enable steps at once, inside the frame step of a, but no frame
    // step in that frame.
    adder.on["OnFrame"] = [&] {
        adder.on.erase("OnFrame");
        Make("late").AddComponent<ProbeComponent>(journal, "late");
    };
    Take();

    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnFrame", "late.OnCreate", "late.OnEnable"));
    world.Frames(1);
    // First-frame steps come before the frame steps, so late's runs ahead of a.OnFrame although a
    // is older.
    EXPECT_THAT(Take(), ElementsAre("late.OnFirstFrame", "a.OnFrame", "late.OnFrame"));
}

// Steps neither on enable, disable nor every frame: walks and frames learn to leave it out.
class StepLess : public engine::Component {};

// Waits before each entry, so a tick stands for a frame in which the routine was resumed. The
// journal is held by reference and must outlive the routine.
engine::Routine TickEveryFrame(Journal& journal) {
    for (;;) {
        co_await engine::NextFrame{};
        journal.push_back("tick");
    }
}

TEST_F(LifecycleTest, FrameStepsKeepCreationOrderWhenAComponentComesBack) {
    auto& a = Make("a");
    a.AddComponent<ProbeComponent>(journal, "a");
    Make("b").AddComponent<ProbeComponent>(journal, "b");
    auto& c = Make("c").AddComponent<ProbeComponent>(journal, "c");
    world.Frames(1);
    // One leaves through its component and one through its object, and they return in reverse
    // order; the frame must still go a, b, c.
    c.SetEnabled(false);
    a.SetActive(false);
    world.Frames(1);
    c.SetEnabled(true);
    a.SetActive(true);
    Take();
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnFrame", "b.OnFrame", "c.OnFrame"));
}

TEST_F(LifecycleTest, AnObjectOfStepLessComponentsStillPassesOnWhatIsAddedStartedOrBelowIt) {
    auto& o = Make("o");
    o.AddComponent<StepLess>();
    auto& child = Make("child", &o);
    child.AddComponent<ProbeComponent>(journal, "child");
    world.Frames(1);
    Take();
    // Walks over the object now know it has nothing to do.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("child.OnDisable", "child.OnEnable"));

    // A probe added after the object was found to have no steps must bring it back into the walks,
    // ahead of its child.
    o.AddComponent<ProbeComponent>(journal, "late");
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("late.OnCreate", "late.OnEnable", "late.OnDisable", "child.OnDisable",
                                    "late.OnEnable", "child.OnEnable"));

    auto& quiet = Make("quiet");
    auto& stepLess = quiet.AddComponent<StepLess>();
    world.Frames(1);
    quiet.SetActive(false);
    quiet.SetActive(true);
    // A routine on a component without hooks still has to be stopped by deactivation, and
    // reactivating does not resume it.
    stepLess.StartRoutine(TickEveryFrame(journal));
    Take();
    world.Frames(1);
    EXPECT_THAT(Take(), testing::Contains("tick"));
    quiet.SetActive(false);
    quiet.SetActive(true);
    world.Frames(2);
    EXPECT_THAT(Take(), testing::Not(testing::Contains("tick")));
}

TEST_F(LifecycleTest, PauseAndFocusReachLiveActiveComponents) {
    auto& on = Make("on");
    on.AddComponent<ProbeComponent>(journal, "on");
    // From here on come four probes that must stay silent, each for its own reason: disabled,
    // switched off, never active, destroyed.
    on.AddComponent<ProbeComponent>(journal, "disabled").SetEnabled(false);
    Make("inactive").AddComponent<ProbeComponent>(journal, "inactive").GetSceneObject().SetActive(false);
    auto& never = Make("never");
    never.SetActive(false);
    never.AddComponent<ProbeComponent>(journal, "never");
    Make("gone").AddComponent<ProbeComponent>(journal, "gone").GetSceneObject().DestroyNow();
    Take();

    world.rt.NotifyPause(true);
    world.rt.NotifyFocus(false);
    world.rt.NotifyPause(false);
    world.rt.NotifyFocus(true);
    EXPECT_THAT(Take(), ElementsAre("on.OnPause(true)", "on.OnFocus(false)", "on.OnPause(false)",
                                    "on.OnFocus(true)"));
}

// Each hook throws once in a run that calls every hook once: one error line, and the run goes on.
class HookThrowTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HookThrowTest, IsLoggedAsOneErrorLineAndTheFrameGoesOn) {
    Journal journal;
    TestWorld world;
    bool presented = false;
    world.rt.AddPresenter([&] { presented = true; });
    auto& o = world.rt.CreateSceneObject("o");
    // Off until the reaction is in place: on an active object OnCreate would run inside
    // AddComponent, before there was anything to throw.
    o.SetActive(false);
    auto& thrower = o.AddComponent<ProbeComponent>(journal, "t");
    thrower.on[GetParam()] = [] {
        engine::Ref<engine::Transform> missing;
        missing->SetLocalPosition({1, 2, 3});
    };
    // Comes after t on the same object, so each of its steps shows that the throw did not cut the
    // round short.
    o.AddComponent<ProbeComponent>(journal, "w");

    // This sequence calls each of the eight hooks once; a second frame would add another OnFrame.
    o.SetActive(true);
    world.Frames(1);
    world.rt.NotifyPause(true);
    world.rt.NotifyFocus(true);
    o.SetActive(false);
    o.DestroyNow();

    EXPECT_THAT(world.Errors(), ElementsAre("NullReferenceError: the empty reference was used"));
    EXPECT_TRUE(presented);
    const Journal all = {"OnCreate",      "OnEnable",      "OnFirstFrame", "OnFrame",
                         "OnPause(true)", "OnFocus(true)", "OnDisable",    "OnDestroyStep"};
    Journal thrown, witnessed;
    // t.OnEnable goes to thrown as OnEnable: the first letter picks the list, and two characters,
    // letter and dot, are cut.
    for (const auto& entry : journal)
        (entry[0] == 't' ? thrown : witnessed).push_back(entry.substr(2));
    EXPECT_EQ(thrown, all);
    EXPECT_EQ(witnessed, all);
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookThrowTest,
                         ::testing::Values("OnCreate", "OnEnable", "OnFirstFrame", "OnFrame", "OnPause(true)",
                                           "OnFocus(true)", "OnDisable", "OnDestroyStep"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may not hold parentheses, so OnPause(true) becomes
                             // OnPause; without one, find gives npos and the whole name is kept.
                             return name.substr(0, name.find('('));
                         });

TEST(HookFailureTest, AnyThrownValueIsLoggedNotFatal) {
    Journal journal;
    TestWorld world;
    auto& o = world.rt.CreateSceneObject("o");
    auto& standard = o.AddComponent<ProbeComponent>(journal, "standard");
    standard.on["OnFrame"] = [] { throw std::out_of_range("index 7"); };
    auto& odd = o.AddComponent<ProbeComponent>(journal, "odd");
    // An int carries no message, so the log line falls back to a fixed text.
    odd.on["OnFrame"] = [] { throw 42; };
    world.Frames(1);
    EXPECT_THAT(world.Errors(), ElementsAre("Error: index 7", "Error: an unknown error was thrown"));
}

}  // namespace
