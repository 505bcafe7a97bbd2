/*
 * Checks the component lookups of SceneObject on a small fixed tree: on the object itself, down
 * through its children and up through its parents. The fixture builds the tree anew for each test,
 * and the probes carry labels, so an expectation can tell which probe was found and in what order.
 * An inactive first child holds a probe, which shows the difference between searching active
 * objects and searching all of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "support/ProbeComponent.h"
#include "support/TestWorld.h"

namespace {

using engine::SceneObject;
using ::testing::ElementsAre;

class NamedProbe : public ProbeComponent {
  public:
    explicit NamedProbe(std::string label_ = "") : label(std::move(label_)) {}
    std::string label;
};
// Added to no object, so a lookup for it must come back null.
class OtherComponent : public engine::Component {};

// root
//   off (inactive)      probe "off"
//   left                             (no probe)
//     leftLeaf          probe "leftLeaf"
//   right               probe "right", probe "right2"
//     rightLeaf         probe "rightLeaf"
class ComponentQueryTest : public ::testing::Test {
  protected:
    // off is made first and so comes first among the root's children, which is what makes the
    // search with inactive objects included stop there.
    ComponentQueryTest() {
        root = &world.rt.CreateSceneObject("root");
        off = &Child("off", *root);
        off->AddComponent<NamedProbe>("off");
        off->SetActive(false);
        left = &Child("left", *root);
        leftLeaf = &Child("leftLeaf", *left);
        leftLeaf->AddComponent<NamedProbe>("leftLeaf");
        right = &Child("right", *root);
        right->AddComponent<NamedProbe>("right");
        right->AddComponent<NamedProbe>("right2");
        rightLeaf = &Child("rightLeaf", *right);
        rightLeaf->AddComponent<NamedProbe>("rightLeaf");
    }
    SceneObject& Child(const std::string& name, SceneObject& parent) {
        return world.rt.CreateSceneObject(name, &parent.GetTransform());
    }
    static std::vector<std::string> Labels(const std::vector<NamedProbe*>& found) {
        std::vector<std::string> labels;
        for (const NamedProbe* p : found)
            labels.push_back(p->label);
        return labels;
    }
    // Gives a null result a printable name, so a failed lookup shows up as a mismatch instead of a
    // crash.
    static std::string Label(const NamedProbe* p) { return p ? p->label : "none"; }

    TestWorld world;
    SceneObject *root, *off, *left, *leftLeaf, *right, *rightLeaf;
};

TEST_F(ComponentQueryTest, GetComponentFindsTheFirstOfTheTypeOrItsBase) {
    EXPECT_EQ(right->GetComponent<engine::Component>(), &right->GetTransform());
    // The cast is valid because each probe in this tree is a NamedProbe.
    EXPECT_EQ(Label(static_cast<NamedProbe*>(right->GetComponent<ProbeComponent>())), "right");
    EXPECT_EQ(right->GetComponent<OtherComponent>(), nullptr);
    EXPECT_THAT(Labels(right->GetComponents<NamedProbe>()), ElementsAre("right", "right2"));

    world.rt.DestroyNow(*right->GetComponent<NamedProbe>());
    EXPECT_EQ(Label(right->GetComponent<NamedProbe>()), "right2");
}

TEST_F(ComponentQueryTest, GetComponentInChildrenWalksActiveObjectsInPreOrder) {
    // root has no probe, off is skipped and left has none, so the first hit is leftLeaf.
    EXPECT_EQ(Label(root->GetComponentInChildren<NamedProbe>()), "leftLeaf");
    EXPECT_EQ(Label(root->GetComponentInChildren<NamedProbe>(true)), "off");
    EXPECT_EQ(Label(right->GetComponentInChildren<NamedProbe>()), "right");
    EXPECT_THAT(Labels(root->GetComponentsInChildren<NamedProbe>()),
                ElementsAre("leftLeaf", "right", "right2", "rightLeaf"));
    EXPECT_EQ(off->GetComponentInChildren<NamedProbe>(), nullptr);

    left->SetActive(false);
    EXPECT_EQ(Label(root->GetComponentInChildren<NamedProbe>()), "right");
    root->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<NamedProbe>(), nullptr);
}

TEST_F(ComponentQueryTest, GetComponentInParentLooksAtItselfThenUp) {
    EXPECT_EQ(Label(rightLeaf->GetComponentInParent<NamedProbe>()), "rightLeaf");
    EXPECT_EQ(Label(leftLeaf->GetComponentInParent<NamedProbe>()), "leftLeaf");
    // Neither left nor root has a probe, so the climb runs off the top and gives null.
    EXPECT_EQ(left->GetComponentInParent<NamedProbe>(), nullptr);
    EXPECT_EQ(Label(Child("deep", *rightLeaf).GetComponentInParent<NamedProbe>()), "rightLeaf");
    EXPECT_EQ(Label(Child("under", *right).GetComponentInParent<NamedProbe>()), "right");
}

}  // namespace
