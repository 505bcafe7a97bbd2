/*
 * Checks how Instance() finds, makes and replaces the one component it returns, using a small
 * subclass that counts its own OnCreate calls. Each test builds a fresh TestWorld and compares
 * scene object counts and addresses around the calls. Together they cover an empty scene, a
 * component already placed, and one destroyed after it was returned.
 */
#include "playerdata/VyrSingletonMB.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

class Jukebox : public VyrSingletonMB<Jukebox> {
  public:
    int created = 0;

  protected:
    void OnCreate() override {
        VyrSingletonMB<Jukebox>::OnCreate();
        ++created;
    }
};

TEST(VyrSingletonMBTest, WithNoneInTheSceneExactlyOneIsMadeAndThenReturned) {
    TestWorld world;
    const std::size_t before = world.rt.SceneObjectCount();
    engine::Ref<Jukebox> first = Jukebox::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(world.rt.SceneObjectCount(), before + 1);
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(Jukebox::Instance(), first);
    // A second Instance() call that made another object would give before + 2 here.
    EXPECT_EQ(world.rt.SceneObjectCount(), before + 1);
    EXPECT_FALSE(first->GetSceneObject().IsKeptAcrossLoads());
}

TEST(VyrSingletonMBTest, OneInTheSceneIsFoundAndALaterOneReplacesIt) {
    TestWorld world;
    auto& placed = world.rt.CreateSceneObject("Placed").AddComponent<Jukebox>();
    const std::size_t count = world.rt.SceneObjectCount();
    EXPECT_EQ(Jukebox::Instance().Get(), &placed);

    // The creation step records the newest without destroying the older one.
    auto& later = world.rt.CreateSceneObject("Later").AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance().Get(), &later);
    EXPECT_TRUE(placed.IsAlive());
    // The count was taken with "Placed" already there, so the one extra object is "Later" and
    // neither Instance() call added any.
    EXPECT_EQ(world.rt.SceneObjectCount(), count + 1);
}

TEST(VyrSingletonMBTest, ADestroyedInstanceIsLookedUpOrMadeAgain) {
    TestWorld world;
    auto& inactive = world.rt.CreateSceneObject("Inactive");
    inactive.SetActive(false);
    inactive.AddComponent<Jukebox>();  // not created yet, and not found on an inactive object
    auto& placed = world.rt.CreateSceneObject("Placed").AddComponent<Jukebox>();
    ASSERT_EQ(Jukebox::Instance().Get(), &placed);

    world.rt.DestroyNow(placed.GetSceneObject());
    engine::Ref<Jukebox> made = Jukebox::Instance();
    ASSERT_TRUE(made);
    EXPECT_NE(made.Get(), &placed);
    // The name tells the newly made object from "Inactive", whose component the lookup must skip.
    EXPECT_EQ(made->GetSceneObject().GetName(), "SceneObject");
}

}  // namespace
