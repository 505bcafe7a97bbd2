// The call's running length: its text as a phone shows it, counted from each time the in-call part shows.
#include "screens/CallDuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace {

TEST(CallDurationTest, FormatsMinutesAndSecondsThenHours) {
    // Fractions are cut, not rounded, so 3599.9 stays at 59:59. From 3600 on an hour field without
    // padding appears: 3723 is 3600 + 2 * 60 + 3, giving 1:02:03. A negative length counts as
    // zero.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00:00"},      {0.99, "00:00"},   {1, "00:01"},      {65.5, "01:05"},
        {3599.9, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"}, {-4, "00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CallDuration::Format(seconds), text) << seconds;
}

TEST(CallDurationTest, CountsWhileActiveAndStartsAgainEachTime) {
    TestWorld world;
    auto& inCall = world.rt.CreateSceneObject("InCall");
    auto& object = world.rt.CreateSceneObject("Duration", &inCall.GetTransform());
    auto& label = object.AddComponent<engine::TextLabel>();
    auto& duration = object.AddComponent<CallDuration>();
    duration.label = engine::Ref<engine::TextLabel>(label);
    inCall.SetActive(false);
    // Written while the parent is inactive, so only the activation below can replace it.
    label.text = "stale";

    inCall.SetActive(true);
    EXPECT_EQ(label.text, "00:00");
    world.Seconds(2.5);
    EXPECT_EQ(label.text, "00:02");
    inCall.SetActive(false);
    world.Seconds(3);
    EXPECT_EQ(label.text, "00:02");
    inCall.SetActive(true);
    EXPECT_EQ(label.text, "00:00");
    world.Seconds(1.2);
    // Only the 1.2 s since the last activation count. Carrying on from the earlier 2.5 s would
    // give 3.7 s and show 00:03.
    EXPECT_EQ(label.text, "00:01");
    EXPECT_TRUE(world.Errors().empty());
}

}  // namespace
