/*
 * Tests the registry that maps screen names to template addresses. ViewInfos holds the rows as
 * authored; the first lookup copies them into ViewInfoTable, and later lookups use that table
 * alone. An empty table counts as not built, and that single rule explains what happens to late
 * rows, an empty registry and a build that stops halfway.
 */
#include "framework/VyrViewInfoSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.h"

namespace {

using ::testing::UnorderedElementsAre;

VyrViewInfo Row(std::string name, std::string address) {
    VyrViewInfo row;
    row.ViewName = std::move(name);
    row.Address = std::move(address);
    return row;
}

// The keys come in the table's own order, so callers compare them without regard to order.
std::vector<std::string> Keys(const VyrViewInfoSystem& registry) {
    std::vector<std::string> keys;
    for (const auto& [key, row] : registry.ViewInfoTable)
        keys.push_back(key);
    return keys;
}

TEST(VyrViewInfoSystemTest, ANewRowStartsUnderViews) {
    EXPECT_EQ(VyrViewInfo{}.Address, "Views/");
}

TEST(VyrViewInfoSystemTest, TheFirstLookupBuildsTheTableOnce) {
    VyrViewInfoSystem registry;
    registry.ViewInfos = {Row("JOVHomeView", "Views/JOVHomeView"),
                          Row("VyrUIManagerV2.VyrPickerWheelPopUp", "Views/Wheel")};
    EXPECT_EQ(registry.GetStringAddress("JOVHomeView"), "Views/JOVHomeView");
    EXPECT_THAT(Keys(registry), UnorderedElementsAre("JOVHomeView", "VyrUIManagerV2.VyrPickerWheelPopUp"));

    // Rows added later are not seen: the table is not rebuilt once it holds entries.
    registry.ViewInfos.push_back(Row("JOVMenuView", "Views/JOVMenuView"));
    EXPECT_EQ(registry.GetStringAddress("VyrUIManagerV2.VyrPickerWheelPopUp"), "Views/Wheel");
    // The row is in ViewInfos but not in the table, so the name counts as unknown.
    EXPECT_THROW(registry.GetStringAddress("JOVMenuView"), engine::NullReferenceError);
}

TEST(VyrViewInfoSystemTest, NamesMatchAsExactText) {
    VyrViewInfoSystem registry;
    registry.ViewInfos = {Row("JOVHomeView", "Views/JOVHomeView")};
    // Other case, a trailing space, no text, the address instead of the name, and a mere prefix:
    // none may match.
    for (const char* name : {"jovhomeview", "JOVHomeView ", "", "Views/JOVHomeView", "JOVHome"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(registry.GetStringAddress(name), engine::NullReferenceError);
    }
}

TEST(VyrViewInfoSystemTest, AnEmptyRegistryTriesToBuildAgainOnEveryLookup) {
    VyrViewInfoSystem registry;
    EXPECT_THROW(registry.GetStringAddress("JOVHomeView"), engine::NullReferenceError);
    EXPECT_TRUE(registry.ViewInfoTable.empty());
    // The failed lookup left the table empty, so this row is still picked up by the next one;
    // after a successful build it would be ignored.
    registry.ViewInfos.push_back(Row("JOVHomeView", "Views/Home"));
    EXPECT_EQ(registry.GetStringAddress("JOVHomeView"), "Views/Home");
}

TEST(VyrViewInfoSystemTest, ADuplicateRowStopsTheBuildKeepingTheRowsBeforeIt) {
    VyrViewInfoSystem registry;
    // The build goes row by row: A and B are stored, the second A throws, and C is never reached.
    registry.ViewInfos = {Row("A", "Views/A1"), Row("B", "Views/B"), Row("A", "Views/A2"),
                          Row("C", "Views/C")};
    try {
        registry.GetStringAddress("A");
        ADD_FAILURE() << "the duplicate row was not reported";
    } catch (const engine::DuplicateKeyError& e) {
        EXPECT_STREQ(e.what(), "the screen registry has two rows 'A'");
    }
    EXPECT_THAT(Keys(registry), UnorderedElementsAre("A", "B"));
    // The partly filled table now counts as built, so the duplicate is not reported again: A and B
    // resolve, with A at its first address, and C stays unknown.
    EXPECT_EQ(registry.GetStringAddress("A"), "Views/A1");
    EXPECT_EQ(registry.GetStringAddress("B"), "Views/B");
    EXPECT_THROW(registry.GetStringAddress("C"), engine::NullReferenceError) << "not rebuilt";
    EXPECT_THAT(Keys(registry), UnorderedElementsAre("A", "B"));
}

}  // namespace
