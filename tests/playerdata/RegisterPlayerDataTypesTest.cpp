/*
 * Checks that one registration call makes the player-data classes findable by class name in a type
 * registry, and that the entries found build real objects: the managers through addTo on a scene
 * object, the reward data through create.
 */
#include "playerdata/RegisterPlayerDataTypes.h"

#include <gtest/gtest.h>

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "playerdata/VyrDailyRewardDataSystem.h"
#include "playerdata/VyrDailyRewardManager.h"
#include "playerdata/VyrGameDataManager.h"
#include "playerdata/VyrLuckyWheelManager.h"
#include "support/TestWorld.h"

namespace {

TEST(RegisterPlayerDataTypesTest, TypesAreKnownByTheirClassNames) {
    TestWorld world;
    // A registry apart from the world's own; the world is here for the runtime and the scene
    // object the components are added to.
    engine::TypeRegistry types;
    RegisterPlayerDataTypes(types);
    RegisterPlayerDataTypes(types);  // a second registration call is harmless
    EXPECT_EQ(types.NameOf<VyrGameDataManager>(), "VyrGameDataManager");
    EXPECT_EQ(types.NameOf<VyrLuckyWheelManager>(), "VyrLuckyWheelManager");
    EXPECT_EQ(types.NameOf<VyrDailyRewardManager>(), "VyrDailyRewardManager");
    EXPECT_EQ(types.NameOf<VyrDailyRewardDataSystem>(), "VyrDailyRewardDataSystem");

    auto& object = world.rt.CreateSceneObject("Managers");
    for (const char* name : {"VyrGameDataManager", "VyrLuckyWheelManager", "VyrDailyRewardManager"}) {
        const engine::TypeInfo* info = types.Find(name);
        ASSERT_NE(info, nullptr) << name;
        ASSERT_TRUE(info->addTo) << name;
        // The name is read back from the component just made, so an entry that built another class
        // would fail here.
        EXPECT_EQ(types.NameOf(info->addTo(object)), name);
    }
    const engine::TypeInfo* data = types.Find("VyrDailyRewardDataSystem");
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->create);
    EXPECT_NE(dynamic_cast<VyrDailyRewardDataSystem*>(data->create().get()), nullptr);
}

}  // namespace
