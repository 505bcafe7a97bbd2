/*
 * Checks that a type belongs to the module whose scope is open when it is registered, and that
 * listing a module returns its types in registration order. The lookup through GetTypesSafely
 * needs a live TestWorld and yields an empty list without one. The scope rules are tried on a
 * separate local registry.
 */
#include "tsdk/ads/ReflectionUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "support/TestWorld.h"

namespace {

using TSDK::ReflectionUtils;

// Keeps the order of the list, so comparisons also check registration order. Every pointer must be
// non-null, as each is dereferenced.
std::vector<std::string> Names(const std::vector<const engine::TypeInfo*>& types) {
    std::vector<std::string> names;
    for (const engine::TypeInfo* info : types)
        names.push_back(info->fullName);
    return names;
}

TEST(ReflectionUtilsTest, GetTypesSafelyListsOneModulesTypesInRegistrationOrder) {
    TestWorld world;  // every module registered
    EXPECT_EQ(Names(ReflectionUtils::GetTypesSafely("TSDK")),
              (std::vector<std::string>{"TSDK.FirebaseInit", "TSDK.AppTracking", "TSDK.Ads.AdsManager",
                                        "TSDK.Example.AdTesting"}));
    const std::vector<std::string> framework = Names(ReflectionUtils::GetTypesSafely("framework"));
    ASSERT_FALSE(framework.empty());
    // Counted instead of compared as a full list, so the module can gain types without breaking
    // the test, while a duplicate or a type from another module still fails it.
    EXPECT_EQ(std::count(framework.begin(), framework.end(), "VyrWindow"), 1);
    EXPECT_EQ(std::count(framework.begin(), framework.end(), "TSDK.Ads.AdsManager"), 0);
    EXPECT_EQ(Names(ReflectionUtils::GetTypesSafely("engine")).front(), "engine.RectLayout");
    EXPECT_TRUE(ReflectionUtils::GetTypesSafely("no such module").empty());
}

// Three distinct C++ types, so each registration below has a type of its own.
struct LooseProbe : engine::Object {};
struct InnerProbe : engine::Object {};
struct OuterProbe : engine::Object {};

TEST(ReflectionUtilsTest, WithoutARuntimeNoTypesAreListed) {
    EXPECT_TRUE(ReflectionUtils::GetTypesSafely("TSDK").empty());
}

TEST(ReflectionUtilsTest, ModuleScopesNestAndTheInnermostWins) {
    engine::TypeRegistry types;
    types.RegisterData<LooseProbe>("Loose");  // outside any module scope
    {
        const engine::TypeRegistry::ModuleScope outer(types, "outer");
        {
            const engine::TypeRegistry::ModuleScope inner(types, "inner");
            types.RegisterData<InnerProbe>("Inner");
        }
        // Registered after the inner scope has ended: its destructor must bring back "outer", not
        // leave the registry without a module.
        types.RegisterData<OuterProbe>("Outer");
    }
    EXPECT_EQ(Names(types.TypesOf("")), (std::vector<std::string>{"Loose"}));
    EXPECT_EQ(Names(types.TypesOf("inner")), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(Names(types.TypesOf("outer")), (std::vector<std::string>{"Outer"}));
}

}  // namespace
