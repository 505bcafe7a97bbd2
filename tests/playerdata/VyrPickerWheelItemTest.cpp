/*
 * Checks a wheel item that shows an icon and an amount and, on each GetReward, adds the amount to
 * the preferences integer stored under the item's name. SetItem has to come first, since it
 * supplies both the name and the amount.
 */
#include "playerdata/VyrPickerWheelItem.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/storage/PreferencesStore.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;

// Supplies the image and the label that SetItem writes to; the world owns the objects and must
// outlive it.
struct Item {
    explicit Item(TestWorld& world)
        : item(world.rt.CreateSceneObject("Item").AddComponent<VyrPickerWheelItem>()) {
        item.ItemImage =
            Ref<engine::Image>(&world.rt.CreateSceneObject("Icon").AddComponent<engine::Image>());
        item.AmountText =
            Ref<engine::TextLabel>(&world.rt.CreateSceneObject("Amount").AddComponent<engine::TextLabel>());
    }
    VyrPickerWheelItem& item;
};

TEST(VyrPickerWheelItemTest, SetItemShowsTheItemAndGetRewardAddsItsAmountUnderItsName) {
    TestWorld world;
    Item cell(world);
    auto& sprite = world.rt.GetResources().Add("Icons/Gem", std::make_unique<engine::Sprite>(1, 1));
    const Ref<engine::Sprite> gem(dynamic_cast<engine::Sprite*>(&sprite));
    cell.item.SetItem("Gem", gem, 25);
    EXPECT_EQ(cell.item.AmountText->text, "25");
    EXPECT_EQ(cell.item.ItemImage->sprite, gem);

    world.rt.Preferences().SetInt("Gem", 100);
    cell.item.GetReward();
    cell.item.GetReward();
    EXPECT_EQ(world.rt.Preferences().GetInt("Gem"), 150);

    // Near the limit the counter stays at it.
    world.rt.Preferences().SetInt("Gem", std::numeric_limits<int>::max() - 10);
    // A plain sum would be 15 above the largest int; the stored count stops at the maximum
    // instead.
    cell.item.GetReward();
    EXPECT_EQ(world.rt.Preferences().GetInt("Gem"), std::numeric_limits<int>::max());
    EXPECT_TRUE(world.AllLines().empty());
}

TEST(VyrPickerWheelItemTest, AnItemWithoutANameWarnsAndStoresNothing) {
    TestWorld world;
    Item cell(world);  // made, say, in a template: SetItem never ran in this launch
    cell.item.GetReward();
    EXPECT_FALSE(world.rt.Preferences().HasKey(""));
    ASSERT_EQ(world.Warnings().size(), 1u);
    EXPECT_NE(world.Warnings()[0].find("has no name"), std::string::npos) << world.Warnings()[0];
}

TEST(VyrPickerWheelItemTest, SetItemWithoutItsWidgetsChangesNothing) {
    TestWorld world;
    Item cell(world);
    cell.item.SetItem("Gem", nullptr, 5);
    // The image is still set, so SetItem has to check both widgets before it changes anything.
    // GetReward needs neither widget and pays the earlier 5.
    cell.item.AmountText = nullptr;
    EXPECT_THROW(cell.item.SetItem("Coin", nullptr, 9), engine::NullReferenceError);
    cell.item.GetReward();  // still the Gem of 5
    EXPECT_EQ(world.rt.Preferences().GetInt("Gem"), 5);
    EXPECT_FALSE(world.rt.Preferences().HasKey("Coin"));
}

}  // namespace
