// The two intro pages, one screen type shown twice, carry different content: what the app does, then how
// its advertisements work; the menu's back button comes back to the second.
#include <gtest/gtest.h>

#include <string>

#include "ScreenFlowWorld.h"
#include "engine/core/SceneObject.h"
#include "screens/JOVHomeView.h"
#include "screens/JOVMenuView.h"
#include "screens/JVONextView.h"

namespace {

// The page content the top screen shows: "Page0", "Page1", or "" when none or both.
std::string ShownPage(ScreenFlowWorld& app) {
    engine::Transform& root = app.Top()->GetSceneObject().GetTransform();
    const bool first = root.Find("Card/Page0")->GetSceneObject().IsActiveInHierarchy();
    const bool second = root.Find("Card/Page1")->GetSceneObject().IsActiveInHierarchy();
    return first == second ? "" : first ? "Page0" : "Page1";
}

TEST(IntroPagesTest, EachPageShowsItsOwnContent) {
    ScreenFlowWorld app(false);
    app.Start();
    app.TopAs<JOVHomeView>().startBtn->Press();
    app.world.Frames(1);
    EXPECT_EQ(ShownPage(app), "Page0");
    app.TopAs<JVONextView>().nextBtn->Press();
    app.world.Frames(1);
    EXPECT_EQ(ShownPage(app), "Page1");
    app.TopAs<JVONextView>().backBtn->Press();
    app.world.Frames(1);
    EXPECT_EQ(ShownPage(app), "Page0");
    app.TopAs<JVONextView>().nextBtn->Press();
    app.TopAs<JVONextView>().nextBtn->Press();
    app.TopAs<JOVMenuView>().backBtn->Press();
    app.world.Frames(1);
    EXPECT_EQ(ShownPage(app), "Page1");
    EXPECT_TRUE(app.world.Errors().empty());
}

}  // namespace
