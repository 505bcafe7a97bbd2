/*
 * Tests the delayed actions and the destroy event of VyrMono by counting calls of a small lambda
 * while the world advances by frames or seconds. Each test checks both sides of the moment: no
 * call before it is due, and no second call afterwards.
 */
#include "framework/VyrMono.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using ::testing::IsEmpty;

TEST(VyrMonoTest, DoItAfterRunsOnceAfterThatMuchScaledTime) {
    struct Case {
        float timeScale;
        int framesUntilDue;  // at 60 frames a second
    };
    // The delay is 0.5 scaled seconds. At scale 1 that is 30 frames of 1/60 s; at scale 2 each
    // frame counts double, so 15; at scale 0.5 it takes 60.
    for (const Case c : {Case{1.0f, 30}, Case{2.0f, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE(c.timeScale);
        TestWorld world;
        world.rt.GetTime().SetTimeScale(c.timeScale);
        auto& mono = world.rt.CreateSceneObject("Mono").AddComponent<VyrMono>();
        int calls = 0;
        mono.DoItAfter(0.5f, [&] { ++calls; });
        world.Frames(c.framesUntilDue - 1);
        EXPECT_EQ(calls, 0);
        world.Frames(1);
        EXPECT_EQ(calls, 1);
        // Even at scale 0.5 these frames add a full scaled second, twice the delay, so a repeating
        // action would show.
        world.Frames(120);
        EXPECT_EQ(calls, 1);
    }
}

TEST(VyrMonoTest, TheActionIsLostWhenTheObjectGoesFirst) {
    struct Case {
        const char* what;
        std::function<void(TestWorld&, engine::SceneObject&)> act;
    };
    const std::vector<Case> cases = {
        {"deactivated, even when active again",
         [](TestWorld& w, engine::SceneObject& o) {
             // The inactive frame is enough to lose the action: activating the object again does
             // not resume it.
             o.SetActive(false);
             w.Frames(1);
             o.SetActive(true);
         }},
        {"a parent deactivated",
         [](TestWorld&, engine::SceneObject& o) {
             o.GetTransform().GetParent()->GetSceneObject().SetActive(false);
         }},
        {"destroyed", [](TestWorld& w, engine::SceneObject& o) { w.rt.DestroyNow(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        auto& parent = world.rt.CreateSceneObject("Parent");
        auto& object = world.rt.CreateSceneObject("Mono", &parent.GetTransform());
        int calls = 0;
        object.AddComponent<VyrMono>().DoItAfter(0.5f, [&] { ++calls; });
        // Ten frames are about 0.17 s, so the action is still pending when the case acts; the
        // second that follows passes its due time.
        world.Frames(10);
        c.act(world, object);
        world.Seconds(1);
        EXPECT_EQ(calls, 0);
        EXPECT_THAT(world.Errors(), IsEmpty());
    }
}

TEST(VyrMonoTest, EnumDoItAfterIsNotStartedUntilAsked) {
    TestWorld world;
    auto& mono = world.rt.CreateSceneObject("Mono").AddComponent<VyrMono>();
    int calls = 0;
    engine::Routine routine = mono.EnumDoItAfter(0.25f, [&] { ++calls; });
    world.Seconds(1);
    EXPECT_EQ(calls, 0);
    // The delay counts from this call: the second that passed since the routine was made did not
    // use up any of the 0.25 s.
    mono.StartRoutine(std::move(routine));
    world.Seconds(0.25);
    EXPECT_EQ(calls, 1);
}

TEST(VyrMonoTest, DestroyEventRunsOnceInTheDestroyStep) {
    TestWorld world;
    auto& object = world.rt.CreateSceneObject("Mono");
    auto& mono = object.AddComponent<VyrMono>();
    auto& silent = object.AddComponent<VyrMono>();  // no destroyEvent set: nothing to call
    (void)silent;
    int calls = 0;
    mono.destroyEvent = [&] { ++calls; };
    world.Frames(1);
    EXPECT_EQ(calls, 0);
    // The object is destroyed through the deferred call, and the extra frames would reveal a
    // second run of the event.
    world.rt.Destroy(object);
    world.Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(world.Errors(), IsEmpty());
}

}  // namespace
