/*
 * Covers what happens when scene objects and components are destroyed, at the end of the frame
 * through Destroy or at once through DestroyNow. Probes write their lifecycle steps into a
 * journal, Ref handles tell whether an object is still alive, and object counts show whether
 * anything was lost. The last test runs a table of reactions from inside a destroy step, each with
 * both kinds of destruction, and then walks the scene from its roots.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

class DestructionTest : public ::testing::Test {
  protected:
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        return world.rt.CreateSceneObject(name, parent ? &parent->GetTransform() : nullptr);
    }
    // Hands over the journal and leaves it empty, so each check sees just what was written since
    // the one before.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;  // before the world: its teardown still writes here
    TestWorld world;
};

TEST_F(DestructionTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& o = Make("o");
    auto& probe = o.AddComponent<ProbeComponent>(journal, "a");
    const Ref<SceneObject> ref(o);
    world.Frames(1);
    Take();

    // Asking twice must still give a single OnDestroyStep, and the object stays alive for the rest
    // of its own frame step.
    probe.on["OnFrame"] = [&] {
        world.rt.Destroy(o);
        world.rt.Destroy(o);
        journal.push_back(ref ? "alive after asking" : "gone after asking");
    };
    bool aliveInQueue = false;
    // The posted check shows that the object is also still alive when the main thread queue runs.
    world.rt.GetMainThreadQueue().Post([&] { aliveInQueue = static_cast<bool>(ref); });
    world.Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnFrame", "alive after asking", "a.OnDisable", "a.OnDestroyStep"));
    EXPECT_TRUE(aliveInQueue);
    EXPECT_FALSE(ref);
    world.Frames(1);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(DestructionTest, DestroyNowTakesTheSubtreeAtOnceWithOneDestroyStepEach) {
    auto& root = Make("root");
    auto& child = Make("child", &root);
    auto& grandchild = Make("grandchild", &child);
    auto& sibling = Make("sibling", &root);
    // Switched off before its probe is added, so that probe gets no creation step and, in turn,
    // neither OnDisable nor OnDestroyStep when the tree goes.
    sibling.SetActive(false);
    auto& rootProbe = root.AddComponent<ProbeComponent>(journal, "r");
    child.AddComponent<ProbeComponent>(journal, "c");
    grandchild.AddComponent<ProbeComponent>(journal, "g");
    sibling.AddComponent<ProbeComponent>(journal, "never created");
    const std::vector<Ref<SceneObject>> refs = {root, child, grandchild, sibling};
    const Ref<ProbeComponent> probeRef(rootProbe);
    // Includes the four objects made here, so the destruction must lower it by exactly four.
    const std::size_t before = world.rt.SceneObjectCount();
    Take();

    root.DestroyNow();
    EXPECT_THAT(Take(), ElementsAre("r.OnDisable", "r.OnDestroyStep", "c.OnDisable", "c.OnDestroyStep",
                                    "g.OnDisable", "g.OnDestroyStep"));
    for (const auto& ref : refs)
        EXPECT_FALSE(ref) << ref.Get();
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(world.rt.SceneObjectCount(), before - 4);
    EXPECT_THAT(world.rt.Roots(), IsEmpty());

    // The root is already gone: neither request may run a step again or log an error.
    world.rt.Destroy(root);
    root.DestroyNow();
    world.Frames(2);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_THAT(world.Errors(), IsEmpty());
}

TEST_F(DestructionTest, DestroyingOneComponentLeavesTheRest) {
    auto& o = Make("o");
    auto& a = o.AddComponent<ProbeComponent>(journal, "a");
    o.AddComponent<ProbeComponent>(journal, "b");
    world.Frames(1);
    Take();
    world.rt.Destroy(a);
    world.Frames(1);
    // Destroy waits for the end of the frame, so a still gets its frame step first.
    EXPECT_THAT(Take(), ElementsAre("a.OnFrame", "b.OnFrame", "a.OnDisable", "a.OnDestroyStep"));
    EXPECT_EQ(o.GetComponents<ProbeComponent>().size(), 1u);
    // The transform goes only with its scene object.
    world.rt.DestroyNow(o.GetTransform());
    EXPECT_FALSE(o.IsAlive());
    EXPECT_THAT(Take(), ElementsAre("b.OnDisable", "b.OnDestroyStep"));
}

// Every live scene object is reachable from a root, and every root is alive: nothing dangles or is lost.
void ExpectConsistentScene(TestWorld& world) {
    std::size_t reachable = 0;
    std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
        ++reachable;
        EXPECT_TRUE(t.GetSceneObject().IsAlive()) << t.GetSceneObject().GetName();
        for (int i = 0; i < t.ChildCount(); ++i)
            walk(*t.GetChild(i));
    };
    for (const SceneObject* root : world.rt.Roots()) {
        EXPECT_TRUE(root->IsAlive());
        EXPECT_EQ(root->GetTransform().GetParent(), nullptr);
        walk(root->GetTransform());
    }
    // An object left under a destroyed parent could not be reached from a root but would still be
    // counted, so the numbers would differ.
    EXPECT_EQ(reachable, world.rt.SceneObjectCount());
}

engine::Routine Forever() {
    for (;;)
        co_await engine::NextFrame{};
}

// A destroy step that reshapes the scene while its own tree goes: nothing crashes, nothing dangles.
TEST_F(DestructionTest, DestroyStepsThatReshapeTheSceneAreSafe) {
    // react runs inside the OnDestroyStep of r1, the first probe on root, while root and child are
    // going.
    struct Case {
        const char* name;
        std::function<void(SceneObject& root, SceneObject& child, SceneObject& other)> react;
        // False where the reaction destroys other, asks for that, or moves it under the dying
        // root.
        bool otherSurvives;
    };
    const std::vector<Case> cases = {
        {"destroys another object now", [](auto&, auto&, auto& other) { other.DestroyNow(); }, false},
        {"destroys another at frame end",
         [](auto& root, auto&, auto& other) { root.GetHost().Destroy(other); }, false},
        {"destroys its own child", [](auto&, auto& child, auto&) { child.DestroyNow(); }, true},
        {"destroys its own object again", [](auto& root, auto&, auto&) { root.DestroyNow(); }, true},
        {"destroys a component beside it",
         [](auto& root, auto&, auto&) {
             // Index 1 is r2, the probe after the one whose step is running; it must still get its
             // own destroy step once. The template keyword is needed because root has a deduced
             // type in a generic lambda.
             root.DestroyComponentNow(*root.template GetComponents<ProbeComponent>()[1]);
         },
         true},
        {"adds a component to its object",
         [](auto& root, auto&, auto&) { root.template AddComponent<ProbeComponent>(); }, true},
        {"adds a component to its child",
         [](auto&, auto& child, auto&) { child.template AddComponent<ProbeComponent>(); }, true},
        {"adds a component to another object",
         [](auto&, auto&, auto& other) { other.template AddComponent<ProbeComponent>(); }, true},
        {"attaches a new object under its child",
         [](auto&, auto& child, auto&) {
             engine::Runtime::Current().CreateSceneObject("late", &child.GetTransform());
         },
         true},
        {"adds a component whose destroy step attaches a new object",
         [](auto& root, auto&, auto&) {
             // late is added while root is going, and its own destroy step then attaches a further
             // object, so the teardown has to cope with additions made at two levels.
             auto& late = root.template AddComponent<ProbeComponent>();
             late.on["OnDestroyStep"] = [&root] {
                 engine::Runtime::Current().CreateSceneObject("orphan", &root.GetTransform());
             };
         },
         true},
        {"moves another object under itself",
         [](auto& root, auto&, auto& other) { other.GetTransform().SetParent(&root.GetTransform()); }, false},
        {"moves its child out", [](auto&, auto& child, auto&) { child.GetTransform().SetParent(nullptr); },
         true},
        {"starts a routine",
         [](auto& root, auto&, auto&) {
             root.template GetComponent<ProbeComponent>()->StartRoutine(Forever());
         },
         true},
    };
    for (const Case& c : cases) {
        // Each reaction is tried with DestroyNow and with Destroy, as the teardown starts from a
        // different place: the call itself or the end of a frame.
        for (bool deferred : {false, true}) {
            Journal j;
            TestWorld w;
            auto& root = w.rt.CreateSceneObject("root");
            auto& child = w.rt.CreateSceneObject("child", &root.GetTransform());
            auto& other = w.rt.CreateSceneObject("other");
            auto& probe = root.AddComponent<ProbeComponent>(j, "r1");
            root.AddComponent<ProbeComponent>(j, "r2");
            child.AddComponent<ProbeComponent>(j, "c");
            probe.on["OnDestroyStep"] = [&] { c.react(root, child, other); };
            const Ref<SceneObject> rootRef(root), childRef(child), otherRef(other);
            w.Frames(1);

            if (deferred) {
                w.rt.Destroy(root);
            } else {
                root.DestroyNow();
            }
            // Leaves room for a destruction requested inside the destroy step, such as
            // Destroy(other), to take effect.
            w.Frames(3);
            EXPECT_FALSE(rootRef) << c.name;
            EXPECT_FALSE(childRef) << c.name;
            EXPECT_EQ(static_cast<bool>(otherRef), c.otherSurvives) << c.name;
            for (const char* step : {"r1.OnDestroyStep", "r2.OnDestroyStep", "c.OnDestroyStep"}) {
                EXPECT_EQ(std::count(j.begin(), j.end(), step), 1) << c.name << ": " << step;
            }
            ExpectConsistentScene(w);
        }
    }
}

}  // namespace
