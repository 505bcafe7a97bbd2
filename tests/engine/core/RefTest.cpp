/*
 * Pins down how a Ref behaves once its target is gone: it tests false, yields a null pointer and
 * throws when dereferenced. An empty reference does the same with a different message. Converting
 * or casting a reference must not lose track of the target's destruction.
 */
#include "engine/core/Ref.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;

TEST(RefTest, AbsentRefsTestFalseAndThrowOnUse) {
    TestWorld world;
    auto& o = world.rt.CreateSceneObject("o");
    Ref<ProbeComponent> destroyed(o.AddComponent<ProbeComponent>());
    const Ref<ProbeComponent> empty;
    // Shows the reference starts out alive, so the false result below comes from the destruction.
    ASSERT_TRUE(destroyed);
    o.DestroyNow();

    struct Case {
        const char* name;
        const Ref<ProbeComponent>& ref;
        const char* message;
    };
    for (const Case& c : {Case{"empty", empty, "the empty reference was used"},
                          Case{"destroyed", destroyed, "the destroyed reference was used"}}) {
        EXPECT_FALSE(c.ref) << c.name;
        EXPECT_EQ(c.ref.Get(), nullptr) << c.name;
        EXPECT_TRUE(c.ref == nullptr) << c.name;
        try {
            c.ref->SetEnabled(false);
            ADD_FAILURE() << c.name << ": no throw";
        } catch (const engine::NullReferenceError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_THROW((void)*c.ref, engine::NullReferenceError) << c.name;
    }
    EXPECT_TRUE(destroyed == empty);
}

TEST(RefTest, ConversionsKeepTheAliveTest) {
    TestWorld world;
    auto& o = world.rt.CreateSceneObject("o");
    auto& probe = o.AddComponent<ProbeComponent>();
    // The braces matter: with parentheses around probe this would declare a function named base.
    const Ref<engine::Component> base(Ref<ProbeComponent>{probe});
    EXPECT_EQ(engine::RefCast<ProbeComponent>(base).Get(), &probe);
    // A cast to a type the component does not have gives a reference that tests false, without
    // throwing.
    EXPECT_FALSE(engine::RefCast<engine::Transform>(base));
    EXPECT_TRUE(base == Ref<ProbeComponent>(probe));

    world.rt.DestroyNow(probe);
    EXPECT_FALSE(base);
    EXPECT_FALSE(engine::RefCast<ProbeComponent>(base));
    EXPECT_TRUE(o.IsAlive());
}

}  // namespace
