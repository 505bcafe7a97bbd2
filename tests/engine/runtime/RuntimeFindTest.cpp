/*
 * Exercises the runtime's two lookups, by component type and by slash-separated path, on small
 * hierarchies built by hand. Each test makes its own TestWorld, so no objects carry over from one
 * to the next. Where a particular object is expected it is compared by address, so a namesake
 * elsewhere in the tree does not pass.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::SceneObject;

class Marker : public engine::Component {};

TEST(RuntimeFindTest, FindFirstTakesRootsInOrderAndSkipsInactiveObjects) {
    TestWorld world;
    auto& hidden = world.rt.CreateSceneObject("hidden");
    hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    auto& first = world.rt.CreateSceneObject("first");
    auto& deep = world.rt.CreateSceneObject("deep", &first.GetTransform());
    // The marker sits on a child and "first" has none itself, so the search must go down through
    // one root before trying the next.
    auto& inFirst = deep.AddComponent<Marker>();
    auto& inSecond = world.rt.CreateSceneObject("second").AddComponent<Marker>();

    EXPECT_EQ(world.rt.FindFirst<Marker>(), &inFirst);
    EXPECT_EQ(world.rt.FindFirst<ProbeComponent>(), nullptr);
    deep.SetActive(false);
    EXPECT_EQ(world.rt.FindFirst<Marker>(), &inSecond);
    // The markers left after this are on "hidden" and "deep", both inactive, so the last search
    // finds nothing.
    inSecond.GetSceneObject().DestroyNow();
    EXPECT_EQ(world.rt.FindFirst<Marker>(), nullptr);
}

TEST(RuntimeFindTest, FindByPathStartsAtARoot) {
    TestWorld world;
    auto& canvas = world.rt.CreateSceneObject("Canvas");
    auto& window = world.rt.CreateSceneObject("Window", &canvas.GetTransform());
    auto& button = world.rt.CreateSceneObject("Button", &window.GetTransform());
    // A second root of the same name: the path goes on in whichever root has the rest.
    auto& other = world.rt.CreateSceneObject("Canvas");
    auto& label = world.rt.CreateSceneObject("Label", &other.GetTransform());
    // Unlike FindFirst, a path lookup must still go through an inactive object: Button is expected
    // below.
    window.SetActive(false);

    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // "Canvas/Label" fails under the first Canvas, which holds only Window, and must be retried
    // under the second. "Window" alone gives null because it is not a root.
    for (const Case& c :
         {Case{"Canvas", &canvas}, Case{"Canvas/Window/Button", &button}, Case{"Canvas/Label", &label},
          Case{"Window", nullptr}, Case{"Canvas/Nope", nullptr}, Case{"", nullptr}}) {
        EXPECT_EQ(world.rt.FindByPath(c.path), c.expected) << '"' << c.path << '"';
    }
}

TEST(RuntimeFindTest, FindByPathPassesOverObjectsHiddenFromTheHierarchy) {
    TestWorld world;
    auto& plumbing = world.rt.CreateSceneObject("Plumbing");
    world.rt.CreateSceneObject("Inner", &plumbing.GetTransform());
    plumbing.SetHideFlags(engine::HideFlags::HideAndDontSave);
    auto& canvas = world.rt.CreateSceneObject("Canvas");
    auto& secret = world.rt.CreateSceneObject("Secret", &canvas.GetTransform());
    world.rt.CreateSceneObject("Leaf", &secret.GetTransform());
    secret.SetHideFlags(engine::HideFlags::HideInHierarchy);
    auto& unsaved = world.rt.CreateSceneObject("Unsaved", &canvas.GetTransform());
    unsaved.SetHideFlags(engine::HideFlags::DontSave);  // not saved, yet still in the hierarchy

    for (const char* path : {"Plumbing", "Plumbing/Inner", "Canvas/Secret", "Canvas/Secret/Leaf"})
        EXPECT_EQ(world.rt.FindByPath(path), nullptr) << path;
    EXPECT_EQ(world.rt.FindByPath("Canvas"), &canvas);
    EXPECT_EQ(world.rt.FindByPath("Canvas/Unsaved"), &unsaved);
    // Leaf never had a flag of its own, so clearing its parent's is enough to make it reachable.
    secret.SetHideFlags(engine::HideFlags::None);
    EXPECT_NE(world.rt.FindByPath("Canvas/Secret/Leaf"), nullptr);
}

}  // namespace
