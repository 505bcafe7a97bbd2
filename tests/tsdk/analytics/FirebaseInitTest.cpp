/*
 * Runs FirebaseInit on a scene object frame by frame and checks when analytics collection is
 * switched on. The first frame starts one dependency check, and its continuation enables
 * collection later in that frame through the main-thread queue. FirebaseSdk keeps its state in
 * static members, so the fixture resets it around every test. A last test checks type names and
 * adding a component through the registry.
 */
#include "tsdk/analytics/FirebaseInit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TypeRegistry.h"
#include "sdk/FirebaseSdk.h"
#include "support/TestWorld.h"
#include "tsdk/RegisterTsdkTypes.h"
#include "tsdk/analytics/AppTracking.h"

namespace {

using sdk::FirebaseSdk;

// Records the collection switch at its every-frame step, which comes after the first-frame steps and before
// the main-thread queue of the same frame.
class CollectionProbe : public engine::Component {
  public:
    // One entry per frame, in frame order.
    std::vector<bool> seen;

  protected:
    void OnFrame() override { seen.push_back(FirebaseSdk::IsAnalyticsCollectionEnabled()); }
};

class FirebaseInitTest : public ::testing::Test {
  protected:
    // Reset on both sides: before, so that earlier tests cannot influence this one, and after, so
    // that nothing is left for later ones.
    void SetUp() override { FirebaseSdk::Reset(); }
    void TearDown() override { FirebaseSdk::Reset(); }

    TestWorld world;
};

TEST_F(FirebaseInitTest, FirstFrameChecksOnceAndTheMainThreadContinuationEnablesCollection) {
    auto& object = world.rt.CreateSceneObject("Firebase");
    object.AddComponent<TSDK::FirebaseInit>();
    auto& probe = object.AddComponent<CollectionProbe>();
    // Adding the component alone must not start the check; it waits for the first frame.
    EXPECT_EQ(FirebaseSdk::DependencyCheckCount(), 0);

    world.Frames(1);
    // After this single frame the probe has seen false while the switch now reads true, which
    // places the change between the probe's step and the end of the frame.
    EXPECT_EQ(FirebaseSdk::DependencyCheckCount(), 1);
    EXPECT_TRUE(FirebaseSdk::IsAnalyticsCollectionEnabled());
    // Not switched on inside the first-frame step: the continuation came through the main-thread queue.
    EXPECT_EQ(probe.seen, std::vector<bool>{false});

    // Further frames must not repeat the check, so the count stays at 1.
    world.Frames(3);
    EXPECT_EQ(FirebaseSdk::DependencyCheckCount(), 1);
    EXPECT_TRUE(world.AllLines().empty());
}

TEST_F(FirebaseInitTest, CollectionIsEnabledWhateverTheCheckReports) {
    // Set before the first frame, because the check runs there. Even this unfavourable status
    // neither stops collection nor produces a log line.
    FirebaseSdk::SetDependencyStatus(sdk::DependencyStatus::UnavailableMissing);
    world.rt.CreateSceneObject("Firebase").AddComponent<TSDK::FirebaseInit>();
    world.Frames(1);
    EXPECT_TRUE(FirebaseSdk::IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(world.AllLines().empty());
}

TEST(RegisterTsdkTypesTest, ComponentsAreKnownByTheirFullNames) {
    TestWorld world;
    // Separate from the world's own registry, so the names come from this one registration call.
    engine::TypeRegistry types;
    TSDK::RegisterTsdkTypes(types);
    EXPECT_EQ(types.NameOf<TSDK::FirebaseInit>(), "TSDK.FirebaseInit");
    EXPECT_EQ(types.NameOf<TSDK::AppTracking>(), "TSDK.AppTracking");

    auto& object = world.rt.CreateSceneObject("Start");
    const engine::TypeInfo* info = types.Find("TSDK.AppTracking");
    // ASSERT instead of EXPECT, here and on the next line, because the test goes on to use the
    // pointer and call the function it holds.
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->addTo);
    // The registry creates the component from its name alone. Casting the address gives null for a
    // wrong type, where casting the reference would throw.
    EXPECT_NE(dynamic_cast<TSDK::AppTracking*>(&info->addTo(object)), nullptr);
}

}  // namespace
