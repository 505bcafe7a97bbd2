/*
 * Builds trees of scene objects from JSON and by cloning live ones, then checks their fields,
 * references, active flags and creation steps. The fixture registers Target and Holder under the
 * type names used in the JSON, and Instantiate wraps a tree in a new Template before passing it to
 * the runtime. Holder notes in OnCreate what its references held at that moment, which lets the
 * tests see whether fields were filled before creation steps ran. Most tests start from the shared
 * kPanel tree; the last one checks that trees nested too deeply leave no objects behind.
 */
#include "engine/assets/TreeBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Transform.h"
#include "support/TestWorld.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives references something to point at. The default 0 differs from the values in kPanel, 5 and
// 11, so a value that wasn't read shows up.
class Target : public engine::Component {
  public:
    int value = 0;
    void Reflect(engine::FieldVisitor& v) override { v.Field("value", value); }
};

// Fields of every reference kind; its creation step notes what it could see then.
class Holder : public engine::Component {
  public:
    int count = 1;
    std::string label = "default";
    Ref<SceneObject> object;
    Ref<Target> target;
    Ref<Holder> peer;
    Ref<engine::TextAsset> text;
    std::vector<Ref<Target>> targets;

    // The -1 marks a note that wasn't taken, because OnCreate hasn't run or the reference was
    // empty. No count or value in these tests is negative, so it can't be mistaken for a real one.
    int countAtCreate = -1;
    int peerCountAtCreate = -1;
    int targetValueAtCreate = -1;
    bool created = false;

    // The notes taken at creation are left out, so they come from OnCreate alone. In the clone
    // test the original noted a count of 4, while its copy notes 42.
    void Reflect(engine::FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("label", label);
        v.Field("object", object);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("text", text);
        v.Field("targets", targets);
    }

  protected:
    void OnCreate() override {
        created = true;
        countAtCreate = count;
        // References may be empty here: the footer's Holder in kPanel names no peer and no target.
        if (peer)
            peerCountAtCreate = peer->count;
        if (target)
            targetValueAtCreate = target->value;
    }
};

class TreeBuilderTest : public ::testing::Test {
  protected:
    TreeBuilderTest() {
        world.rt.Types().RegisterComponent<Target>("Tests.Target");
        world.rt.Types().RegisterComponent<Holder>("Tests.Holder");
        // Added under the path that kPanel's "text" field names, so it has to be there before a
        // test instantiates the panel. Resources takes ownership; `hello` just points at the asset
        // for comparing.
        hello = &world.rt.GetResources().Add("Texts/hello", std::make_unique<engine::TextAsset>("hello"));
    }
    // Add throws on a path that is already taken, so the counter gives each template its own:
    // Tests/T1, then Tests/T2. That lets one test instantiate the same tree twice.
    SceneObject& Instantiate(json tree, engine::Transform* parent = nullptr) {
        auto& tpl = world.rt.GetResources().Add("Tests/T" + std::to_string(++made),
                                                std::make_unique<engine::Template>(std::move(tree), false));
        return world.rt.Instantiate(static_cast<engine::Template&>(tpl), parent);
    }

    TestWorld world;
    engine::Asset* hello;
    int made = 0;
};

// Reference paths start at the panel, and "." is the panel itself. "peer" points forward to an
// object that comes later in the tree, and "Footer" in "targets" has a Holder but no Target, so
// that entry can't be filled. The unknown type sits between two known ones to show that the
// component after it is still built.
const json kPanel = json::parse(R"({
  "name": "Panel",
  "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 0, 90], "localScale": [2, 2, 2]},
  "components": [
    {"type": "Tests.Holder", "fields": {
      "count": 4, "label": "main", "object": "Body/Button", "target": "Body/Button", "peer": "Footer",
      "text": "Texts/hello", "targets": ["Body/Button", ".", "Footer"]}},
    {"type": "Tests.Missing", "fields": {"count": 1}},
    {"type": "Tests.Target", "enabled": false, "fields": {"value": 11}}
  ],
  "children": [
    {"name": "Body", "children": [
      {"name": "Button", "components": [{"type": "Tests.Target", "fields": {"value": 5}}]}]},
    {"name": "Footer", "active": false, "components": [{"type": "Tests.Holder", "fields": {"count": 8}}]}
  ]
})");

TEST_F(TreeBuilderTest, BuildsFieldsReferencesAndAssetsFromJson) {
    SceneObject& panel = Instantiate(kPanel);
    auto* holder = panel.GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(panel.GetTransform().Find("Body/Button"), nullptr);
    SceneObject* button = &panel.GetTransform().Find("Body/Button")->GetSceneObject();
    SceneObject* footer = &panel.GetTransform().Find("Footer")->GetSceneObject();

    EXPECT_EQ(holder->count, 4);
    EXPECT_EQ(holder->label, "main");
    // The same path, "Body/Button", fills both fields: the field's type decides whether it gets
    // the object or a component on it.
    EXPECT_EQ(holder->object.Get(), button);
    EXPECT_EQ(holder->target.Get(), button->GetComponent<Target>());
    EXPECT_EQ(holder->peer.Get(), footer->GetComponent<Holder>());
    EXPECT_EQ(holder->text.Get(), hello);
    // The entry that fits nothing stays as an empty slot, so the indexes still match the JSON.
    ASSERT_EQ(holder->targets.size(), 3u);
    EXPECT_EQ(holder->targets[0].Get(), button->GetComponent<Target>());
    // The panel's Target comes after the Holder in "components", so this reference can't be
    // settled while the Holder itself is being added.
    EXPECT_EQ(holder->targets[1].Get(), panel.GetComponent<Target>());
    EXPECT_FALSE(holder->targets[2]);  // the footer has no Target

    // The unknown type is one error line; the rest of the tree is there.
    EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("no component type 'Tests.Missing'")));
    EXPECT_THAT(world.Warnings(),
                ElementsAre(HasSubstr("the field 'targets[2]' names nothing that fits ('Footer')")));
    EXPECT_FALSE(panel.GetComponent<Target>()->IsEnabled());
    EXPECT_EQ(panel.GetComponent<Target>()->value, 11);
    EXPECT_FALSE(footer->IsActiveSelf());
    EXPECT_EQ(footer->GetComponent<Holder>()->count, 8);
    EXPECT_EQ(panel.GetTransform().GetLocalPosition(), (engine::Vec3{1, 2, 3}));
    EXPECT_NEAR(panel.GetTransform().GetLocalEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(panel.GetTransform().GetLocalScale(), (engine::Vec3{2, 2, 2}));
}

TEST_F(TreeBuilderTest, CreationStepsRunOnlyOnceEveryFieldIsSet) {
    SceneObject& panel = Instantiate(kPanel);
    auto* holder = panel.GetComponent<Holder>();
    EXPECT_TRUE(holder->created);
    EXPECT_EQ(holder->countAtCreate, 4);
    // The peer is built after it, on an inactive child: its fields are in, its creation step waits.
    EXPECT_EQ(holder->peerCountAtCreate, 8);
    EXPECT_EQ(holder->targetValueAtCreate, 5);
    auto* footerHolder = panel.GetTransform().Find("Footer")->GetSceneObject().GetComponent<Holder>();
    EXPECT_FALSE(footerHolder->created);
    // The waiting creation step runs inside SetActive: the next line reads its note without a
    // frame in between.
    footerHolder->GetSceneObject().SetActive(true);
    EXPECT_EQ(footerHolder->countAtCreate, 8);
}

TEST_F(TreeBuilderTest, InactiveTemplateOrParentDefersEveryCreationStep) {
    // Two ways to be inactive: here the root's own flag is off, and further down the root is
    // active under an inactive parent.
    json tree = kPanel;
    tree["active"] = false;
    SceneObject& hidden = Instantiate(tree);
    EXPECT_FALSE(hidden.IsActiveSelf());
    EXPECT_FALSE(hidden.GetComponent<Holder>()->created);

    auto& parent = world.rt.CreateSceneObject("parent");
    parent.SetActive(false);
    SceneObject& under = Instantiate(kPanel, &parent.GetTransform());
    // The object's own flag stays on. The creation step waits because of the parent, so activating
    // the parent is enough to run it.
    EXPECT_TRUE(under.IsActiveSelf());
    EXPECT_FALSE(under.GetComponent<Holder>()->created);
    EXPECT_EQ(under.GetTransform().GetParent(), &parent.GetTransform());
    EXPECT_EQ(under.GetTransform().GetLocalPosition(), (engine::Vec3{1, 2, 3}));
    parent.SetActive(true);
    EXPECT_TRUE(under.GetComponent<Holder>()->created);
}

TEST_F(TreeBuilderTest, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
    // Lives outside the cloned tree, so it has no copy and references to it must stay as they are.
    auto& outside = world.rt.CreateSceneObject("outside").AddComponent<Target>();
    SceneObject& original = Instantiate(kPanel);
    auto* holder = original.GetComponent<Holder>();
    holder->count = 42;  // a live value, not the template's
    holder->target = outside;
    holder->targets.push_back(outside);
    original.GetTransform().SetLocalPosition({7, 7, 0});
    // Instantiating kPanel logs an error for the unknown type. Clearing it lets the check below
    // show that cloning adds none of its own.
    world.ClearLog();

    auto& parent = world.rt.CreateSceneObject("parent");
    // The offset tells local from world placement: a copy that kept its world position would have
    // a local x of 7 - 100 = -93 instead of 7.
    parent.GetTransform().SetLocalPosition({100, 0, 0});
    SceneObject& copy = world.rt.Clone(original, &parent.GetTransform());
    auto* copied = copy.GetComponent<Holder>();
    ASSERT_NE(copied, holder);
    SceneObject& copyButton = copy.GetTransform().Find("Body/Button")->GetSceneObject();
    SceneObject& copyFooter = copy.GetTransform().Find("Footer")->GetSceneObject();

    EXPECT_THAT(world.Errors(), IsEmpty());
    EXPECT_EQ(copy.GetName(), "Panel");
    EXPECT_EQ(copied->count, 42);
    EXPECT_EQ(copied->countAtCreate, 42);
    EXPECT_EQ(copied->object.Get(), &copyButton);
    EXPECT_EQ(copied->peer.Get(), copyFooter.GetComponent<Holder>());
    EXPECT_EQ(copied->peerCountAtCreate, 8);
    // This reference led to the button in the template. The copy follows the live value set above,
    // not the JSON.
    EXPECT_EQ(copied->target.Get(), &outside);
    EXPECT_EQ(copied->text.Get(), hello);
    ASSERT_EQ(copied->targets.size(), 4u);
    EXPECT_EQ(copied->targets[0].Get(), copyButton.GetComponent<Target>());
    EXPECT_EQ(copied->targets[1].Get(), copy.GetComponent<Target>());
    // An empty entry is copied as an empty entry, so the outside Target added at index 3 stays at
    // index 3.
    EXPECT_FALSE(copied->targets[2]);
    EXPECT_EQ(copied->targets[3].Get(), &outside);
    EXPECT_FALSE(copy.GetComponent<Target>()->IsEnabled());
    EXPECT_FALSE(copyFooter.IsActiveSelf());
    EXPECT_EQ(copy.GetTransform().GetParent(), &parent.GetTransform());
    EXPECT_EQ(copy.GetTransform().GetLocalPosition(), (engine::Vec3{7, 7, 0}));
    EXPECT_NEAR(copy.GetTransform().GetLocalEulerAngles().z, 90, 1e-3);

    // The original is untouched.
    EXPECT_EQ(holder->object.Get(), &original.GetTransform().Find("Body/Button")->GetSceneObject());
    EXPECT_EQ(holder->peer.Get(),
              original.GetTransform().Find("Footer")->GetSceneObject().GetComponent<Holder>());
}

TEST_F(TreeBuilderTest, CloneLeavesOutWhatIsNotSaved) {
    auto& root = world.rt.CreateSceneObject("Root");
    auto& unsaved = world.rt.CreateSceneObject("Unsaved", &root.GetTransform());
    // Sits below the object that is left out, to show that the whole branch goes with it.
    auto& inUnsaved = world.rt.CreateSceneObject("Inner", &unsaved.GetTransform()).AddComponent<Target>();
    unsaved.SetHideFlags(engine::HideFlags::DontSave);
    // Created after the unsaved child on purpose: it is child 1 of the original but child 0 of the
    // copy, so matching objects by child index would give the wrong one.
    auto& after = world.rt.CreateSceneObject("After", &root.GetTransform()).AddComponent<Target>();
    auto& holder = root.AddComponent<Holder>();
    holder.target = after;
    holder.targets = {Ref<Target>(&inUnsaved), Ref<Target>(&after)};

    SceneObject& copy = world.rt.Clone(root);
    EXPECT_THAT(world.Errors(), IsEmpty());
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneObject& copyAfter = copy.GetTransform().GetChild(0)->GetSceneObject();
    EXPECT_EQ(copyAfter.GetName(), "After");
    auto* copied = copy.GetComponent<Holder>();
    // A reference past the left-out child still finds its copy; one into it stays on the original.
    EXPECT_EQ(copied->target.Get(), copyAfter.GetComponent<Target>());
    ASSERT_EQ(copied->targets.size(), 2u);
    EXPECT_EQ(copied->targets[0].Get(), &inUnsaved);
    EXPECT_EQ(copied->targets[1].Get(), copyAfter.GetComponent<Target>());
}

TEST_F(TreeBuilderTest, CloneOfAnInactiveTreeStaysInactive) {
    SceneObject& original = Instantiate(kPanel);
    // The original was built active and its creation step has run. The copy's `created` is still
    // false, so that state isn't carried over.
    original.SetActive(false);
    SceneObject& copy = world.rt.Clone(original);
    EXPECT_FALSE(copy.IsActiveSelf());
    EXPECT_FALSE(copy.GetComponent<Holder>()->created);
    // One Instantiate and one Clone make 2: a whole tree counts once, however many objects it
    // holds.
    EXPECT_EQ(world.rt.InstantiationCount(), 2u);
}

// `depth` levels of "children", one object each, innermost named "Leaf".
json Chain(std::size_t depth) {
    // Built from the inside out with a loop, so the depth costs no stack here. Chain(3) starts
    // with "Leaf" and wraps it twice: Level, Level, Leaf. Moving the tree into its new parent
    // avoids copying all the levels below at each step.
    json tree = {{"name", "Leaf"}};
    for (std::size_t i = 1; i < depth; ++i)
        tree = {{"name", "Level"}, {"children", json::array({std::move(tree)})}};
    return tree;
}

TEST_F(TreeBuilderTest, TreesNestedPastTheLimitAreRefusedBeforeAnythingIsMade) {
    // A tree of exactly kMaxDepth levels is still accepted; the first refused depth is one more.
    // `deepest` is the root of that tree.
    SceneObject& deepest = Instantiate(Chain(engine::TreeBuilder::kMaxDepth));
    EXPECT_EQ(deepest.GetTransform().GetChild(0)->GetChild(0)->GetSceneObject().GetName(), "Level");
    // Counted after the accepted tree is built, so any object left by a refused one would change
    // the number.
    const std::size_t objects = world.rt.SceneObjectCount();

    // Deep enough to run a recursive build out of stack.
    for (const std::size_t depth : {engine::TreeBuilder::kMaxDepth + 1, std::size_t{30000}}) {
        EXPECT_THROW(Instantiate(Chain(depth)), engine::FormatError) << depth;
        // The first root is harmless and comes before the deep one. A builder that checked each
        // root just before building it would already have made "Flat" when it threw, and the final
        // count would show it.
        const json scene = {{"roots", json::array({json{{"name", "Flat"}}, Chain(depth)})}};
        EXPECT_THROW(engine::TreeBuilder(world.rt).BuildScene(scene, "Scenes/Deep"), engine::FormatError)
            << depth;
    }
    EXPECT_EQ(world.rt.SceneObjectCount(), objects);
}

}  // namespace
