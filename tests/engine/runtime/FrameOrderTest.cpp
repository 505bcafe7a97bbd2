/*
 * Checks the fixed order of work inside one frame and what happens to work added while a frame
 * runs. Event sources, components, routines, queued tasks and presenters each write a word to a
 * shared journal, and the tests compare it after stepping the world. Every journal is declared
 * before its world so that it outlives whatever may still write to it during teardown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

engine::Routine RecordNextFrame(Journal& journal) {
    // Suspends before writing, so starting the routine leaves no entry and the word appears at the
    // routine step of the next frame.
    co_await engine::NextFrame{};
    journal.push_back("routine");
}

TEST(FrameOrderTest, EveryStepRunsInItsPlace) {
    Journal journal;
    TestWorld world;
    auto& queue = world.rt.GetMainThreadQueue();
    world.rt.AddEventSource([&] { journal.push_back("events"); });
    world.rt.AddPresenter([&] { journal.push_back("present"); });
    auto& live = world.rt.CreateSceneObject("live").AddComponent<ProbeComponent>(journal, "live");
    auto& doomed = world.rt.CreateSceneObject("doomed").AddComponent<ProbeComponent>(journal, "doomed");
    live.StartRoutine(RecordNextFrame(journal));
    queue.Post([&] {
        journal.push_back("queue");
        // Posted while the queue is being drained, so it waits for the next frame's drain. A task
        // that keeps posting itself therefore can't hold up a frame.
        queue.Post([&] { journal.push_back("posted while draining"); });
    });
    // Destruction is deferred to the end of the frame: the doomed component still gets its first
    // frame and its update, and goes after the queue but before the presenters.
    world.rt.Destroy(doomed.GetSceneObject());
    // Drops whatever was written during setup, leaving only the entries of the frame under test.
    journal.clear();

    world.Frames(1);
    EXPECT_THAT(journal, ElementsAre("events", "live.OnFirstFrame", "doomed.OnFirstFrame", "live.OnFrame",
                                     "doomed.OnFrame", "routine", "queue", "doomed.OnDisable",
                                     "doomed.OnDestroyStep", "present"));
    journal.clear();
    world.Frames(1);
    EXPECT_THAT(journal, ElementsAre("events", "live.OnFrame", "posted while draining", "present"));
}

TEST(FrameOrderTest, PlumbingAddedDuringAFrameIsSafeAndStartsNextFrame) {
    Journal journal;
    TestWorld world;
    // The first source and presenter add more of their kind while they run: the lists grow under the walk.
    bool sourcesAdded = false, presentersAdded = false;
    world.rt.AddEventSource([&] {
        journal.push_back("source");
        // The flag is set after the loop, so eight sources are added on the first run and none
        // later. The index is captured by value because it is gone by the time the new source
        // runs.
        for (int i = 0; i < 8 && !sourcesAdded; ++i)
            world.rt.AddEventSource([&, i] { journal.push_back("s" + std::to_string(i)); });
        sourcesAdded = true;
    });
    world.rt.AddPresenter([&] {
        journal.push_back("presenter");
        for (int i = 0; i < 8 && !presentersAdded; ++i)
            world.rt.AddPresenter([&, i] { journal.push_back("p" + std::to_string(i)); });
        presentersAdded = true;
    });
    world.Frames(1);
    // The additions are held back: none of them runs in the frame that added them.
    EXPECT_THAT(journal, ElementsAre("source", "presenter"));
    journal.clear();
    world.Frames(1);
    EXPECT_THAT(journal, ElementsAre("source", "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "presenter",
                                     "p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"));
    EXPECT_TRUE(world.Errors().empty());
}

TEST(FrameOrderTest, QueuedTasksRunOnTheMainThreadInOrderAndAFailureIsContained) {
    Journal journal;
    TestWorld world;
    auto& queue = world.rt.GetMainThreadQueue();
    const auto mainThread = std::this_thread::get_id();
    std::thread worker([&] {
        queue.Post(
            [&] { journal.push_back(std::this_thread::get_id() == mainThread ? "first on main" : "first"); });
        // The exception must stay within this one task, so that the task posted after it still
        // runs.
        queue.Post([] { throw engine::MissingResourceError("no clip 'ring'"); });
        queue.Post([&] { journal.push_back("third"); });
    });
    // After the join all three tasks are queued in a known order, and the journal can be read
    // without racing the worker.
    worker.join();
    // Posting alone runs nothing, not even on the posting thread.
    EXPECT_TRUE(journal.empty());
    world.Frames(1);
    EXPECT_THAT(journal, ElementsAre("first on main", "third"));
    // The failure is logged as the exception's type name and message, and the failed task isn't
    // kept for another try.
    EXPECT_THAT(world.Errors(), ElementsAre("MissingResourceError: no clip 'ring'"));
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
