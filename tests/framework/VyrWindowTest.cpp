/*
 * Checks the static state that windows, the entry object and the pool keep outside any one
 * runtime. A window joins VyrWindow::windows when it becomes active and leaves when destroyed, and
 * FindTopWindow picks one by level. Since statics outlive a test world, the last test tears one
 * down and looks for leftovers.
 */
#include "framework/VyrWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(VyrWindowTest, FindTopWindowTakesTheHighestLevelAndTheFirstOfEquals) {
    struct Case {
        std::vector<int> levels;  // in order of creation
        int expected;             // index of the top window; -1 for none
    };
    // With levels 2, 5, 5 the answer is index 1: the first 5 beats the 2, and an equal level does
    // not replace it. The row -3, -1, -1 shows that negative levels take part as well.
    const std::vector<Case> cases = {
        {{}, -1}, {{2, 5, 5}, 1}, {{7, 3}, 0}, {{1, 2, 3}, 2}, {{4}, 0}, {{-3, -1, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.levels));
        TestWorld world;
        std::vector<VyrWindow*> made;
        for (int level : c.levels) {
            auto& w = world.rt.CreateSceneObject("Window").AddComponent<VyrWindow>();
            w.level = level;
            made.push_back(&w);
        }
        const Ref<VyrWindow> top = VyrWindow::FindTopWindow();
        EXPECT_EQ(top.Get(), c.expected < 0 ? nullptr : made[static_cast<std::size_t>(c.expected)]);
    }
}

TEST(VyrWindowTest, WindowsListHoldsLiveWindowsInCreationOrder) {
    TestWorld world;
    auto& first = world.rt.CreateSceneObject("First").AddComponent<VyrWindow>();
    auto& second = world.rt.CreateSceneObject("Second").AddComponent<VyrWindow>();
    auto& third = world.rt.CreateSceneObject("Third").AddComponent<VyrWindow>();
    std::vector<VyrWindow*> live;
    for (const auto& w : VyrWindow::windows)
        live.push_back(w.Get());
    EXPECT_THAT(live, ElementsAre(&first, &second, &third));

    // Removing the middle window shows that the others keep their order.
    world.rt.DestroyNow(second.GetSceneObject());
    live.clear();
    for (const auto& w : VyrWindow::windows)
        live.push_back(w.Get());
    EXPECT_THAT(live, ElementsAre(&first, &third));

    // A window that never became active never joined, and leaves nothing behind.
    auto& hidden = world.rt.CreateSceneObject("Hidden");
    // Must come before AddComponent; on an active object the window would join the list.
    hidden.SetActive(false);
    hidden.AddComponent<VyrWindow>();
    EXPECT_EQ(VyrWindow::windows.size(), 2u);
    world.rt.DestroyNow(hidden);
    EXPECT_EQ(VyrWindow::windows.size(), 2u);
}

TEST(VyrWindowTest, TornDownRuntimeLeavesNoStaleStatics) {
    {
        screentest::ScreenWorld s;
        s.window->ShowSubView<screentest::ScreenA>()->Hide();
        // These assertions prove that the statics were set, without which the checks after the
        // scope would mean nothing.
        ASSERT_EQ(VyrWindow::windows.size(), 1u);
        ASSERT_TRUE(VyrInitView::_instance);
        ASSERT_TRUE(VyrPoolingGameManager::Instance);
    }
    EXPECT_THAT(VyrWindow::windows, IsEmpty());
    EXPECT_FALSE(VyrInitView::_instance);
    EXPECT_FALSE(VyrPoolingGameManager::Instance);

    // The next runtime starts from a clean slate: its pool is the pool.
    TestWorld world;
    auto& pool = world.rt.CreateSceneObject("Pool").AddComponent<VyrPoolingGameManager>();
    EXPECT_EQ(VyrPoolingGameManager::Instance.Get(), &pool);
}

}  // namespace
