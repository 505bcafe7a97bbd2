/*
 * Checks the transform hierarchy: how local and world values follow from each other, and how
 * children are ordered, found and moved between parents. Most tests build small trees through the
 * fixture's Make and read them back by position, angle or child name. Angles are in degrees and
 * are read back within [0, 360). A refused move must leave the tree as it was and log one error.
 */
#include "engine/core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

MATCHER_P(Near, expected, "") {
    // Compares by distance, so the error over all three axes together must stay under 1e-4.
    const Vec3 d = arg - expected;
    *result_listener << "(" << arg.x << ", " << arg.y << ", " << arg.z << ")";
    return d.Length() < 1e-4f;
}

class TransformTest : public ::testing::Test {
  protected:
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return world.rt.CreateSceneObject(name, parent).GetTransform();
    }
    // Lists the names in sibling order, which lets a test compare a whole ordering at once.
    std::vector<std::string> ChildNames(const Transform& t) {
        std::vector<std::string> names;
        for (int i = 0; i < t.ChildCount(); ++i)
            names.push_back(t.GetChild(i)->GetName());
        return names;
    }

    TestWorld world;
};

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    // The parent sits at (10, 0, 0), turned 90 degrees about z and scaled by 2.
    struct Case {
        bool worldPositionStays;
        Vec3 localPosition, worldPosition;
        float localZ, worldZ;
        Vec3 localScale, worldScale;
    };
    // World kept: (12, 4) less the parent's (10, 0) is (2, 4), turned back by 90 is (4, -2),
    // halved is (2, -1); the angle is 30 - 90 = -60, read as 300. Local kept: (12, 4) doubled is
    // (24, 8), turned by 90 is (-8, 24), plus (10, 0) is (2, 24); the angle is 90 + 30 = 120.
    for (const Case& c : {Case{true, {2, -1, 0}, {12, 4, 0}, 300, 30, {2, 2, 2}, {4, 4, 4}},
                          Case{false, {12, 4, 0}, {2, 24, 0}, 30, 120, {4, 4, 4}, {8, 8, 8}}}) {
        TestWorld w;
        auto& parent = w.rt.CreateSceneObject("parent").GetTransform();
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalEulerAngles({0, 0, 90});
        parent.SetLocalScale({2, 2, 2});
        auto& child = w.rt.CreateSceneObject("child").GetTransform();
        child.SetLocalPosition({12, 4, 0});
        child.SetLocalEulerAngles({0, 0, 30});
        child.SetLocalScale({4, 4, 4});

        child.SetParent(&parent, c.worldPositionStays);
        const char* label = c.worldPositionStays ? "world stays" : "local stays";
        EXPECT_THAT(child.GetLocalPosition(), Near(c.localPosition)) << label;
        EXPECT_THAT(child.GetPosition(), Near(c.worldPosition)) << label;
        EXPECT_NEAR(child.GetLocalEulerAngles().z, c.localZ, 1e-3) << label;
        EXPECT_NEAR(child.GetRotation().ToEuler().z, c.worldZ, 1e-3) << label;
        EXPECT_THAT(child.GetLocalScale(), Near(c.localScale)) << label;
        EXPECT_THAT(child.GetLossyScale(), Near(c.worldScale)) << label;
        EXPECT_THAT(parent.InverseTransformPoint(child.GetPosition()), Near(child.GetLocalPosition()))
            << label;

        // Back to the top, keeping the world values: local equals world again.
        const Vec3 world = child.GetPosition();
        // Leaving out the second argument keeps the world values, so after the "local stays" case
        // the local position changes from (12, 4, 0) to (2, 24, 0).
        child.SetParent(nullptr);
        EXPECT_THAT(child.GetLocalPosition(), Near(world)) << label;
        EXPECT_NEAR(child.GetLocalEulerAngles().z, c.worldZ, 1e-3) << label;
    }
}

TEST_F(TransformTest, WorldValuesComposeDownAChain) {
    auto& a = Make("a");
    auto& b = Make("b", &a);
    auto& c = Make("c", &b);
    a.SetLocalPosition({1, 0, 0});
    a.SetLocalEulerAngles({0, 0, 90});
    b.SetLocalPosition({1, 0, 0});
    b.SetLocalEulerAngles({0, 0, 90});
    b.SetLocalScale({3, 3, 3});
    c.SetLocalPosition({1, 0, 0});

    // b's offset (1, 0) is turned by a's 90 to (0, 1) and added to (1, 0). For c the offset is
    // scaled by 3 and turned by 90 + 90, giving (-3, 0), which added to (1, 1) is (-2, 1).
    EXPECT_THAT(b.GetPosition(), Near(Vec3{1, 1, 0}));
    EXPECT_THAT(c.GetPosition(), Near(Vec3{-2, 1, 0}));
    EXPECT_NEAR(c.GetRotation().ToEuler().z, 180, 1e-3);
    EXPECT_TRUE(c.GetRotation().SameAs(Quat::AboutZ(180)));

    c.SetPosition({5, 5, 0});
    EXPECT_THAT(c.GetPosition(), Near(Vec3{5, 5, 0}));
    c.SetRotation(Quat::AboutZ(45));
    EXPECT_NEAR(c.GetRotation().ToEuler().z, 45, 1e-3);
    // The parent b is turned by 180 in the world, so the local angle is 45 - 180 = -135, read as
    // 225.
    EXPECT_NEAR(c.GetLocalEulerAngles().z, 225, 1e-3);
}

TEST_F(TransformTest, SiblingOrder) {
    auto& parent = Make("parent");
    auto& a = Make("a", &parent);
    Make("b", &parent);
    auto& c = Make("c", &parent);
    EXPECT_EQ(c.GetSiblingIndex(), 2);

    c.SetAsFirstSibling();
    EXPECT_THAT(ChildNames(parent), ElementsAre("c", "a", "b"));
    // The index is the place after the move: a slides down to 0 when c is taken out, then c goes
    // in at 1.
    c.SetSiblingIndex(1);
    EXPECT_THAT(ChildNames(parent), ElementsAre("a", "c", "b"));
    a.SetAsLastSibling();
    EXPECT_THAT(ChildNames(parent), ElementsAre("c", "b", "a"));
    // An index past the end means the last place, whereas GetChild below answers an index out of
    // range with null.
    c.SetSiblingIndex(99);
    EXPECT_THAT(ChildNames(parent), ElementsAre("b", "a", "c"));
    EXPECT_EQ(parent.GetChild(3), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);

    // A newcomer goes last; a leaver closes the gap.
    auto& d = Make("d");
    d.SetParent(&parent);
    a.SetParent(nullptr);
    EXPECT_THAT(ChildNames(parent), ElementsAre("b", "c", "d"));
    EXPECT_EQ(d.GetSiblingIndex(), 2);
}

TEST_F(TransformTest, FindByPath) {
    auto& root = Make("root");
    auto& panel = Make("Panel", &root);
    auto& button = Make("startBtn", &panel);
    // A second startBtn directly under root: the path must lead to the one inside Panel, and
    // "startBtn/x" finds nothing.
    Make("startBtn", &root);
    struct Case {
        const char* path;
        Transform* expected;
    };
    // Each part of a path names a child of the level reached so far. An empty path or "." stays at
    // the start, and "root" fails because the search begins with the children, not with root
    // itself.
    for (const Case& c :
         {Case{"Panel/startBtn", &button}, Case{"Panel", &panel}, Case{"./Panel/startBtn", &button},
          Case{"", &root}, Case{".", &root}, Case{"Panel/missing", nullptr}, Case{"startBtn/x", nullptr},
          Case{"root", nullptr}}) {
        EXPECT_EQ(root.Find(c.path), c.expected) << '"' << c.path << '"';
    }
    EXPECT_EQ(&button.Root(), &root);
    EXPECT_TRUE(button.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(button));
}

TEST_F(TransformTest, AttachingUnderItsOwnSubtreeIsRefused) {
    auto& root = Make("root");
    auto& child = Make("child", &root);
    auto& leaf = Make("leaf", &child);
    for (Transform* target : {&leaf, &child, &root}) {
        // Cleared for each target, so that ElementsAre demands exactly one error from every
        // refused call.
        world.ClearLog();
        root.SetParent(target);
        EXPECT_EQ(root.GetParent(), nullptr);
        EXPECT_THAT(world.Errors(), ElementsAre(HasSubstr("own subtree")));
    }
    EXPECT_EQ(leaf.GetParent(), &child);
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_EQ(world.rt.Roots().size(), 1u);
}

}  // namespace
