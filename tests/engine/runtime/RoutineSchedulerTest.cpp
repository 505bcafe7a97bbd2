/*
 * Checks how routines, written as coroutines, are started, resumed and ended by the scheduler. A
 * component starts a routine, which runs at once up to its first wait and is then resumed by later
 * frames of the world. The small routines here write to a journal at each step, so the tests can
 * compare what ran in which frame. A routine belongs to the component that started it and ends
 * with it, and failures are passed to an awaiting parent or else logged. The tests rely on a world
 * stepping 1/60 s of time a frame.
 */
#include "engine/runtime/RoutineScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitSeconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// Writes "<tag><step>" once a frame, `steps` times, then "<tag>.end".
Routine Ticker(Journal& journal, std::string tag, int steps) {
    // With tag "r" and 2 steps, r0 is written at the start, r1 in the next frame and r.end in the
    // one after. The tag is taken by value because the coroutine still reads it after the caller's
    // string is gone.
    for (int i = 0; i < steps; ++i) {
        journal.push_back(tag + std::to_string(i));
        co_await NextFrame{};
    }
    journal.push_back(tag + ".end");
}

// Waits `seconds` of scaled time and writes down the frame it resumed in.
Routine WaitThenNote(engine::Time& time, float seconds, std::int64_t& resumedAt) {
    co_await WaitSeconds{seconds};
    // Written only once the wait has ended, so a start value of -1 left in place means that the
    // routine is still waiting.
    resumedAt = time.FrameCount();
}

Routine FailAfterAFrame(Journal& journal, std::string tag) {
    journal.push_back(tag + ".start");
    co_await NextFrame{};
    engine::Ref<engine::Transform> missing;
    // Using the empty reference throws NullReferenceError. This happens after a suspension, so the
    // error arises inside a later frame and not in StartRoutine.
    missing->SetAsLastSibling();
    journal.push_back(tag + ".unreached");
}

Routine Parent(Journal& journal, bool childFails, bool catchIt) {
    journal.push_back("parent.start");
    try {
        // The child is awaited inside the try block, so its exception comes out of co_await like
        // that of an ordinary call.
        if (childFails) {
            co_await FailAfterAFrame(journal, "child");
        } else {
            co_await Ticker(journal, "child", 1);
        }
    } catch (const engine::NullReferenceError& e) {
        if (!catchIt)
            throw;
        // Without catchIt the exception is thrown on before this line, so neither this entry nor
        // "parent.end" is written.
        journal.push_back(std::string("parent caught: ") + e.what());
    }
    journal.push_back("parent.end");
}

class RoutineSchedulerTest : public ::testing::Test {
  protected:
    ProbeComponent& Owner(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world.rt.CreateSceneObject(name, parent ? &parent->GetTransform() : nullptr)
            .AddComponent<ProbeComponent>();
    }
    // Returns the entries so far and leaves the journal empty, so each check sees only what came
    // after the previous one.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;  // before the world: its teardown still writes here
    TestWorld world;
};

TEST_F(RoutineSchedulerTest, FirstStepRunsAtOnceAndNextFrameResumesInTheNextFrame) {
    auto& owner = Owner("o");
    const RoutineHandle handle = owner.StartRoutine(Ticker(journal, "r", 2));
    EXPECT_TRUE(handle);
    EXPECT_THAT(Take(), ElementsAre("r0"));
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("r1"));
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("r.end"));
    // A routine that has run to its end is no longer counted.
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
}

TEST_F(RoutineSchedulerTest, TimedWaitEndsOnItsFrameOfScaledTime) {
    struct Case {
        int framesBefore;
        float seconds;
        float timeScale;
        std::int64_t framesUntilResume;
    };
    // At 60 frames a second, 0.5 s takes 30 frames at scale 1, 15 at scale 2 and 60 at scale 0.5.
    // The frames run beforehand must not change that. A wait of zero seconds still takes one
    // frame.
    for (const Case& c : {Case{0, 0.5f, 1, 30}, Case{7, 0.5f, 1, 30}, Case{0, 0.5f, 2, 15},
                          Case{3, 0.5f, 0.5f, 60}, Case{0, 1.0f / 60, 1, 1}, Case{0, 0, 1, 1}}) {
        TestWorld w;
        w.Frames(c.framesBefore);
        w.rt.GetTime().SetTimeScale(c.timeScale);
        auto& owner = w.rt.CreateSceneObject("o").AddComponent<ProbeComponent>();
        std::int64_t resumedAt = -1;
        owner.StartRoutine(WaitThenNote(w.rt.GetTime(), c.seconds, resumedAt));
        // Five extra frames let a late routine resume as well, so the check below shows the wrong
        // frame number and not just -1.
        w.Frames(static_cast<int>(c.framesUntilResume) + 5);
        EXPECT_EQ(resumedAt, c.framesBefore + c.framesUntilResume)
            << c.seconds << " s at scale " << c.timeScale << " after " << c.framesBefore << " frames";
    }
}

TEST_F(RoutineSchedulerTest, TimedWaitNeverEndsWhileTimeIsStopped) {
    auto& owner = Owner("o");
    std::int64_t resumedAt = -1;
    owner.StartRoutine(WaitThenNote(world.rt.GetTime(), 0.5f, resumedAt));
    world.Frames(10);
    world.rt.GetTime().SetTimeScale(0);
    world.Frames(600);
    EXPECT_EQ(resumedAt, -1);
    world.rt.GetTime().SetTimeScale(1);
    // The 10 frames before the halt and these 19 make 29 of the 30 needed, so the routine must
    // still be waiting. The 600 halted frames count for nothing.
    world.Frames(19);
    EXPECT_EQ(resumedAt, -1);
    world.Frames(1);
    // 10, 600, 19 and 1 frames add up to 630.
    EXPECT_EQ(resumedAt, 630);
}

Routine OneFrameThenZeroSeconds(Journal& journal, engine::Time& time) {
    co_await NextFrame{};
    journal.push_back("frame " + std::to_string(time.FrameCount()));
    co_await WaitSeconds{0};
    journal.push_back("frame " + std::to_string(time.FrameCount()));
}

Routine TimedNote(Journal& journal, float seconds) {
    co_await WaitSeconds{seconds};
    journal.push_back("timed");
}

TEST_F(RoutineSchedulerTest, OneFrameWaitsGoBeforeTimedOnesAndNoneResumesTwiceInAFrame) {
    auto& owner = Owner("o");
    // Started first on purpose: it is due in the same frame as the other routine and must still
    // run after it.
    owner.StartRoutine(TimedNote(journal, 1.0f / 60));
    owner.StartRoutine(OneFrameThenZeroSeconds(journal, world.rt.GetTime()));
    world.Frames(1);
    // The zero-second wait begins during frame 1 and is due at once, yet it resumes only in frame
    // 2. Otherwise a routine that keeps waiting zero seconds could loop within one frame.
    EXPECT_THAT(Take(), ElementsAre("frame 1", "timed"));
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("frame 2"));
}

TEST_F(RoutineSchedulerTest, NestedRoutineRunsAtOnceAndTheParentGoesOnWhenItEnds) {
    auto& owner = Owner("o");
    owner.StartRoutine(Parent(journal, false, false));
    EXPECT_THAT(Take(), ElementsAre("parent.start", "child0"));
    world.Frames(1);
    // The child ends and the parent goes on within the same frame; awaiting a child costs no extra
    // frame.
    EXPECT_THAT(Take(), ElementsAre("child.end", "parent.end"));
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
}

TEST_F(RoutineSchedulerTest, ChildFailureReachesTheParent) {
    auto& owner = Owner("o");
    owner.StartRoutine(Parent(journal, true, true));
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("parent.start", "child.start",
                                    "parent caught: the empty reference was used", "parent.end"));
    // An error the parent caught counts as handled and isn't logged.
    EXPECT_THAT(world.Errors(), IsEmpty());

    owner.StartRoutine(Parent(journal, true, false));
    world.Frames(3);
    // Neither "parent.end" nor the unreached line appears. The uncaught error ends parent and
    // child together and is logged once, although three frames were run.
    EXPECT_THAT(Take(), ElementsAre("parent.start", "child.start"));
    EXPECT_THAT(world.Errors(), ElementsAre("NullReferenceError: the empty reference was used"));
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
}

TEST_F(RoutineSchedulerTest, StopByHandleAndStopAll) {
    auto& owner = Owner("o");
    auto& other = Owner("other");
    const RoutineHandle a = owner.StartRoutine(Ticker(journal, "a", 100));
    const RoutineHandle b = owner.StartRoutine(Ticker(journal, "b", 100));
    owner.StartRoutine(Ticker(journal, "c", 100));
    other.StartRoutine(Ticker(journal, "x", 100));
    EXPECT_NE(a, b);
    // Throws away the first steps, which ran inside StartRoutine.
    Take();

    owner.StopRoutine(a);
    owner.StopRoutine(a);  // twice is harmless
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("b1", "c1", "x1"));

    owner.StopAllRoutines();
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("x2"));
    // Only the routine of the other component is left: stopping all applies to one component, not
    // to the whole scheduler.
    EXPECT_EQ(world.rt.Routines().Count(), 1u);
}

TEST_F(RoutineSchedulerTest, DeactivationAndDestructionStopTheRoutines) {
    enum class Ending { DeactivateParent, DestroyNow, DestroyAtFrameEnd, DestroyComponent };
    for (Ending ending : {Ending::DeactivateParent, Ending::DestroyNow, Ending::DestroyAtFrameEnd,
                          Ending::DestroyComponent}) {
        Journal j;
        TestWorld w;
        auto& parent = w.rt.CreateSceneObject("parent");
        auto& owner = w.rt.CreateSceneObject("child", &parent.GetTransform()).AddComponent<ProbeComponent>();
        owner.StartRoutine(Ticker(j, "r", 100));
        // The routine has written r0 at its start and r1 in this frame, and is waiting when the
        // ending comes.
        w.Frames(1);
        switch (ending) {
            case Ending::DeactivateParent:
                // The first three endings act on the parent object, so they must reach the
                // routine's owner through the hierarchy.
                parent.SetActive(false);
                break;
            case Ending::DestroyNow:
                parent.DestroyNow();
                break;
            case Ending::DestroyAtFrameEnd:
                w.rt.Destroy(parent);
                break;
            case Ending::DestroyComponent:
                // Removes just the component; its object stays in the scene.
                w.rt.DestroyNow(owner);
                break;
        }
        w.Frames(3);
        // Activating the object again must not revive the routine, which was ended and not paused.
        if (ending == Ending::DeactivateParent)
            parent.SetActive(true);
        w.Frames(2);
        // Deferred destruction lets the routine have the frame it was asked in.
        const Journal expected =
            ending == Ending::DestroyAtFrameEnd ? Journal{"r0", "r1", "r2"} : Journal{"r0", "r1"};
        EXPECT_EQ(j, expected) << static_cast<int>(ending);
        // Nothing may be left in the scheduler, whichever way the owner ended.
        EXPECT_EQ(w.rt.Routines().Count(), 0u) << static_cast<int>(ending);
        EXPECT_THAT(w.Errors(), IsEmpty());
    }
}

// Ends its own run from inside a step, then keeps touching its component until it suspends.
Routine SelfEnding(Journal& journal, ProbeComponent& self, bool destroy) {
    journal.push_back("before");
    if (destroy) {
        self.GetSceneObject().DestroyNow();
    } else {
        self.GetSceneObject().SetActive(false);
    }
    // The object has just been deactivated or destroyed, yet the running step carries on and reads
    // the component's name. The component must therefore stay usable until the step suspends.
    journal.push_back(self.GetName() + " after");
    // From this suspension the routine is never resumed.
    co_await NextFrame{};
    journal.push_back("unreached");
}

Routine NestedSelfEnding(Journal& journal, ProbeComponent& self, bool destroy) {
    // Waits a frame first, so the ending happens while the scheduler is resuming routines. Called
    // directly, SelfEnding ends its object while StartRoutine is still running.
    co_await NextFrame{};
    co_await SelfEnding(journal, self, destroy);
    // The stop covers the whole chain: the awaiting parent doesn't go on either.
    journal.push_back("unreached parent");
}

TEST_F(RoutineSchedulerTest, RoutineThatEndsItsOwnObjectMidStepIsStoppedSafely) {
    for (bool destroy : {false, true}) {
        for (bool nested : {false, true}) {
            Journal j;
            TestWorld w;
            auto& self = w.rt.CreateSceneObject("self").AddComponent<ProbeComponent>();
            self.StartRoutine(nested ? NestedSelfEnding(j, self, destroy) : SelfEnding(j, self, destroy));
            w.Frames(3);
            // The same two entries are expected in all four combinations of deactivating or
            // destroying, direct or nested.
            EXPECT_THAT(j, ElementsAre("before", "self after")) << destroy << nested;
            EXPECT_EQ(w.rt.Routines().Count(), 0u);
            EXPECT_THAT(w.Errors(), IsEmpty());
        }
    }
}

TEST_F(RoutineSchedulerTest, StartingOnAnInactiveOrDestroyedOwnerIsRefused) {
    auto& parent = world.rt.CreateSceneObject("menu");
    auto& owner = Owner("button", &parent);
    // The owner itself stays switched on; it is inactive only through its parent, and that is
    // enough to be refused.
    parent.SetActive(false);
    EXPECT_FALSE(owner.StartRoutine(Ticker(journal, "r", 1)));
    EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("'button' is inactive")));

    parent.SetActive(true);
    auto& gone = parent.AddComponent<ProbeComponent>();
    world.rt.DestroyNow(gone);
    // Clears the first refusal from the log, so that the count below covers only the destroyed
    // component.
    world.ClearLog();
    EXPECT_FALSE(gone.StartRoutine(Ticker(journal, "r", 1)));
    EXPECT_EQ(world.Errors().size(), 1u);
    world.Frames(2);
    // Ticker writes at its very first step, so an empty journal shows that the refused routines
    // never began.
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(world.rt.Routines().Count(), 0u);
}

// Locals of a stopped routine are released with it.
struct Witness {
    // Points at a flag outside the coroutine, since the witness itself is gone by the time the
    // test looks.
    bool* released;
    ~Witness() { *released = true; }
};

Routine HoldWitness(bool& released) {
    Witness witness{&released};
    // The loop has no end, so the witness can be destroyed only when the suspended coroutine's
    // frame is released.
    for (;;)
        co_await NextFrame{};
}

Routine HoldWitnessInChild(bool& released) {
    // The witness lives in the child's frame, while the test holds only a handle to the parent.
    co_await HoldWitness(released);
}

TEST_F(RoutineSchedulerTest, StoppedRoutineReleasesItsFramesAndItsChildren) {
    auto& owner = Owner("o");
    bool released = false;
    const RoutineHandle handle = owner.StartRoutine(HoldWitnessInChild(released));
    world.Frames(2);
    EXPECT_FALSE(released);
    owner.StopRoutine(handle);
    // Set straight after StopRoutine, with no frame run in between: stopping the parent releases
    // the child's locals at once and not at the next update.
    EXPECT_TRUE(released);
}

}  // namespace
