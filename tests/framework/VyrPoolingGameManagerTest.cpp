/*
 * Tests the object pool: making instances from a template, releasing them at once or after a
 * delay, and handing them out again. A released item is appended to the waiting list of its
 * template in CategoryList, and its id goes into hashSet; the next request for that template takes
 * the item at the front of the list and only instantiates when there is none. The tests read those
 * two containers and the item's flags directly, and use the runtime's instantiation count to tell
 * a reused object from a new one.
 */
#include "framework/VyrPoolingGameManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.h"
#include "engine/core/Transform.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using screentest::ScreenWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PoolTest : public ::testing::Test {
  protected:
    // Can be dereferenced without a check, because ScreenWorld's constructor throws when the scene
    // has no pool.
    VyrPoolingGameManager& Pool() { return *s.pool; }
    // Only for objects the pool made: another object has no VyrPoolingGameItem, and the
    // dereference would fail.
    static VyrPoolingGameItem& ItemOf(SceneObject& o) { return *o.GetComponent<VyrPoolingGameItem>(); }
    // The waiting list of the test template, as scene objects.
    std::vector<SceneObject*> Waiting() {
        std::vector<SceneObject*> list;
        // Lists are keyed by the template's instance id written as text. Looking it up with find
        // leaves the map as it is, where operator[] would add an empty list.
        auto it = Pool().CategoryList.find(std::to_string(tpl->GetInstanceId()));
        if (it == Pool().CategoryList.end())
            return list;
        for (const auto& item : it->second)
            list.push_back(item ? &item->GetSceneObject() : nullptr);
        return list;
    }
    // A released object shows four signs together: not in use, inactive, moved under the pool's
    // own object, and its item's id present in hashSet.
    bool IsReleased(SceneObject& o) {
        VyrPoolingGameItem& item = ItemOf(o);
        return !item.isUsing && !o.IsActiveSelf() && o.GetTransform().GetParent() == &Pool().GetTransform() &&
               Pool().hashSet.contains(item.GetInstanceId());
    }

    // Must stay declared before tpl, whose initialiser loads the template through s.
    ScreenWorld s;
    const engine::Template* tpl = s.Tpl("Views/Item");
};

TEST_F(PoolTest, NewInstancesAreMarkedAndReleasedOnesComeBackInReleaseOrder) {
    ASSERT_NE(tpl, nullptr);
    const std::size_t before = s.world.rt.InstantiationCount();
    SceneObject& x = Pool().GenerateObject(tpl, &s.Content());
    SceneObject& y = Pool().GenerateObject(tpl, &s.Content());
    EXPECT_NE(&x, &y);
    EXPECT_EQ(s.world.rt.InstantiationCount() - before, 2u);
    for (SceneObject* o : {&x, &y}) {
        EXPECT_TRUE(ItemOf(*o).isUsing);
        // The key ties an instance to its template, and so to the waiting list it returns to.
        EXPECT_EQ(ItemOf(*o).key, tpl->GetInstanceId());
        EXPECT_TRUE(o->IsActiveInHierarchy());
        EXPECT_EQ(o->GetTransform().GetParent(), &s.Content());
    }
    EXPECT_THAT(Waiting(), IsEmpty());

    Pool().DestroyObject(y);
    Pool().DestroyObject(x);
    EXPECT_TRUE(IsReleased(x));
    EXPECT_TRUE(IsReleased(y));
    // y was released first, so it waits at the front and is the first to be handed out below.
    EXPECT_THAT(Waiting(), ElementsAre(&y, &x));

    EXPECT_EQ(&Pool().GenerateObject(tpl, nullptr), &y);
    EXPECT_EQ(&Pool().GenerateObject(tpl, nullptr), &x);
    EXPECT_EQ(s.world.rt.InstantiationCount() - before, 2u);
    EXPECT_TRUE(ItemOf(x).isUsing);
    EXPECT_TRUE(x.IsActiveInHierarchy());
    EXPECT_EQ(x.GetTransform().GetParent(), nullptr);
    // Handing an item out also removes its id from hashSet, so nothing is marked as waiting any
    // more.
    EXPECT_TRUE(Pool().hashSet.empty());
}

TEST_F(PoolTest, HandingOutResetsThePlacementUnderTheParent) {
    SceneObject& x = Pool().GenerateObject(tpl, &s.Content());
    // Moves and turns the object before its release, so that the zero position and identity
    // rotation below can only come from handing it out again.
    x.GetTransform().SetLocalPosition({3, 4, 5});
    x.GetTransform().SetLocalEulerAngles({0, 0, 45});
    Pool().DestroyObject(x);
    SceneObject& again = Pool().GenerateObject(tpl, &s.Content());
    ASSERT_EQ(&again, &x);
    EXPECT_EQ(x.GetTransform().GetLocalPosition(), Vec3::Zero());
    EXPECT_TRUE(x.GetTransform().GetLocalRotation().SameAs(engine::Quat::Identity()));
}

TEST_F(PoolTest, ReleasingTwiceKeepsOneEntry) {
    SceneObject& x = Pool().GenerateObject(tpl, nullptr);
    Pool().DestroyObject(x);
    Pool().DestroyObject(x);
    // The overload that takes the item instead of its object must respect the same rule: an item
    // already waiting is not listed again. A second entry would let the pool hand one object to
    // two callers.
    Pool().DestroyObject(ItemOf(x), false);
    EXPECT_THAT(Waiting(), ElementsAre(&x));
    EXPECT_EQ(Pool().hashSet.size(), 1u);
}

TEST_F(PoolTest, ADelayedReleaseAskedTwiceReleasesOnceAtTheLaterTime) {
    SceneObject& x = Pool().GenerateObject(tpl, nullptr);
    Pool().DestroyObject(x, 1.0f);
    EXPECT_TRUE(ItemOf(x).isWaitingForDestroy);
    s.world.Seconds(0.5);
    // The first request was due at 1 s. This one, made at 0.5 s, replaces it and is due at 3.5 s,
    // so x is still in use at 3.4 s and released 0.1 s later.
    Pool().DestroyObject(x, 3.0f);
    s.world.Seconds(2.9);
    EXPECT_TRUE(ItemOf(x).isUsing) << "the first request was replaced";
    EXPECT_TRUE(x.IsActiveSelf());
    s.world.Seconds(0.1);
    EXPECT_TRUE(IsReleased(x));
    // Goes well past both due times, so a leftover request would add a second entry or log an
    // error.
    s.world.Seconds(5);
    EXPECT_THAT(Waiting(), ElementsAre(&x));
    EXPECT_THAT(s.world.Errors(), IsEmpty());
}

TEST_F(PoolTest, GenerateWithADelayReleasesLater) {
    // The third argument is the delay before the new instance is released again, counted from this
    // call.
    SceneObject& x = Pool().GenerateObject(tpl, &s.Content(), 0.5f);
    EXPECT_TRUE(x.IsActiveInHierarchy());
    s.world.Seconds(0.5);
    EXPECT_TRUE(IsReleased(x));
}

TEST_F(PoolTest, HandingOutAgainClearsAPendingRelease) {
    SceneObject& x = Pool().GenerateObject(tpl, nullptr);
    Pool().DestroyObject(x, 2.0f);
    // Releases x while its 2 s request is still pending, which deactivates it and puts it on the
    // waiting list.
    Pool().DestroyObject(x);
    EXPECT_TRUE(ItemOf(x).isWaitingForDestroy) << "an immediate release leaves the flag";
    ASSERT_EQ(&Pool().GenerateObject(tpl, nullptr), &x);
    EXPECT_FALSE(ItemOf(x).isWaitingForDestroy);
    // The old request went with the deactivation: it never fires.
    s.world.Seconds(3);
    EXPECT_TRUE(ItemOf(x).isUsing);
    EXPECT_TRUE(x.IsActiveInHierarchy());
}

TEST(PoolChildrenTest, ReleasingAParentAlsoReleasesOnlyTheChildrenWaitingForARelease) {
    struct Case {
        const char* what;
        bool parentWaits;  // the parent's own delayed release ends, or it is released at once
    };
    for (const Case c : {Case{"parent released at once", false}, Case{"parent's delayed release", true}}) {
        SCOPED_TRACE(c.what);
        ScreenWorld w;
        const engine::Template* item = w.Tpl("Views/Item");
        VyrPoolingGameManager& pool = *w.pool;
        SceneObject& parent = pool.GenerateObject(item, &w.Content());
        SceneObject& waiting = pool.GenerateObject(item, &parent.GetTransform());
        SceneObject& staying = pool.GenerateObject(item, &parent.GetTransform());
        // Due after 10 s, far later than the parent's release in either case, so finding this
        // child on the list shows that the parent's release took it along.
        pool.DestroyObject(waiting, 10.0f);
        // Waiting too, but in an inactive part of the parent's subtree: out of the walk's reach.
        SceneObject& shelf = w.world.rt.CreateSceneObject("Shelf", &parent.GetTransform());
        shelf.SetActive(false);
        SceneObject& shelved = pool.GenerateObject(item, &shelf.GetTransform());
        // Setting the flag by hand marks the item as waiting without starting a timed request, so
        // only a walk over the parent's subtree could release it.
        shelved.GetComponent<VyrPoolingGameItem>()->isWaitingForDestroy = true;

        if (c.parentWaits) {
            pool.DestroyObject(parent, 1.0f);
            w.world.Seconds(1);
        } else {
            pool.DestroyObject(parent);
        }
        std::vector<SceneObject*> list;
        // Holds released items only, so neither staying nor shelved may appear in it.
        for (const auto& i : pool.CategoryList.at(std::to_string(item->GetInstanceId()))) {
            list.push_back(&i->GetSceneObject());
        }
        // Subtree order: the parent first when it is waiting itself; otherwise its closing release comes
        // last.
        if (c.parentWaits) {
            EXPECT_THAT(list, ElementsAre(&parent, &waiting));
        } else {
            EXPECT_THAT(list, ElementsAre(&waiting, &parent));
        }
        EXPECT_EQ(waiting.GetTransform().GetParent(), &pool.GetTransform());
        EXPECT_FALSE(waiting.IsActiveSelf());
        EXPECT_EQ(staying.GetTransform().GetParent(), &parent.GetTransform());
        EXPECT_TRUE(staying.GetComponent<VyrPoolingGameItem>()->isUsing);
        EXPECT_TRUE(staying.IsActiveSelf());
        // Its own active flag is untouched; it is out of sight only because its parent was
        // deactivated.
        EXPECT_FALSE(staying.IsActiveInHierarchy());
        EXPECT_EQ(shelved.GetTransform().GetParent(), &shelf.GetTransform());
        EXPECT_TRUE(shelved.GetComponent<VyrPoolingGameItem>()->isUsing);

        // The child's own request was stopped with its deactivation.
        w.world.Seconds(10);
        // More than 10 s have now passed since the child's request, and the list still holds just
        // the parent and that child.
        EXPECT_EQ(pool.CategoryList.at(std::to_string(item->GetInstanceId())).size(), 2u);
        EXPECT_THAT(w.world.Errors(), IsEmpty());
    }
}

TEST_F(PoolTest, PlacementFormsPositionNewAndReusedInstances) {
    engine::Transform& parent = s.world.rt.CreateSceneObject("Parent").GetTransform();
    // The parent is moved away from the origin so that world and local positions differ: world (1,
    // 2, 3) is local (-9, 2, 3) here. A mix-up of the two would fail the checks.
    parent.SetLocalPosition({10, 0, 0});
    const engine::Quat turned = engine::Quat::AboutZ(90);

    // Under a parent: a new instance goes where it is asked, a reused one keeps its released world placement.
    SceneObject& a = Pool().GenerateObject(tpl, Vec3{1, 2, 3}, turned, &parent);
    EXPECT_EQ(a.GetTransform().GetParent(), &parent);
    EXPECT_EQ(a.GetTransform().GetPosition(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(a.GetTransform().GetRotation().SameAs(turned));
    EXPECT_TRUE(ItemOf(a).isUsing);
    Pool().DestroyObject(a);
    // Asks for (7, 7, 7) and no turn, yet the reused object keeps the (1, 2, 3) and 90 degrees it
    // was released with; this form only places new instances.
    SceneObject& a2 = Pool().GenerateObject(tpl, Vec3{7, 7, 7}, engine::Quat::Identity(), &parent);
    ASSERT_EQ(&a2, &a);
    EXPECT_EQ(a.GetTransform().GetParent(), &parent);
    EXPECT_EQ(a.GetTransform().GetPosition(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(a.GetTransform().GetRotation().SameAs(turned));
    EXPECT_TRUE(a.IsActiveInHierarchy());

    // Without one: under the pool's object; the position is always set, a reused one keeps its rotation.
    Pool().DestroyObject(a);
    SceneObject& b = Pool().GenerateObject(tpl, Vec3{4, 5, 6}, engine::Quat::Identity());
    ASSERT_EQ(&b, &a);
    EXPECT_EQ(b.GetTransform().GetParent(), &Pool().GetTransform());
    EXPECT_EQ(b.GetTransform().GetPosition(), (Vec3{4, 5, 6}));
    // The identity rotation asked for is ignored on a reused object, although its position was
    // set.
    EXPECT_TRUE(b.GetTransform().GetRotation().SameAs(turned));
    EXPECT_TRUE(b.IsActiveInHierarchy());
    EXPECT_TRUE(ItemOf(b).isUsing);

    // b is in use and the list is empty, so this request has to instantiate, and a new object
    // takes both the position and the rotation.
    SceneObject& fresh = Pool().GenerateObject(tpl, Vec3{-1, 0, 0}, turned);
    EXPECT_NE(&fresh, &b);
    EXPECT_EQ(fresh.GetTransform().GetParent(), &Pool().GetTransform());
    EXPECT_EQ(fresh.GetTransform().GetPosition(), (Vec3{-1, 0, 0}));
    EXPECT_TRUE(fresh.GetTransform().GetRotation().SameAs(turned));
}

TEST_F(PoolTest, FailuresAndObjectsThePoolDidNotMake) {
    const std::size_t before = s.world.rt.InstantiationCount();
    const std::size_t objects = s.world.rt.SceneObjectCount();
    EXPECT_THAT(s.FailureOf([&] { Pool().GenerateObject(nullptr, &s.Content()); }),
                HasSubstr("NullReferenceError: the pool was asked for an instance of an empty template"));
    EXPECT_THROW(Pool().GenerateObject(nullptr, Vec3{}, engine::Quat::Identity()),
                 engine::NullReferenceError);
    // The empty template is refused before anything is made, so neither count has moved.
    EXPECT_EQ(s.world.rt.InstantiationCount(), before);
    EXPECT_EQ(s.world.rt.SceneObjectCount(), objects);

    SceneObject& stranger = s.world.rt.CreateSceneObject("Stranger");
    // A delayed release needs the pool's item on the object, so a foreign object is an error here.
    // An immediate release, below, accepts it and destroys it instead of pooling it.
    EXPECT_THAT(s.FailureOf([&] { Pool().DestroyObject(stranger, 1.0f); }),
                HasSubstr("NullReferenceError: 'Stranger' was not made by the pool"));
    const Ref<SceneObject> ref(stranger);
    Pool().DestroyObject(stranger);
    EXPECT_TRUE(ref) << "destroyed at the end of the frame";
    s.world.Frames(1);
    EXPECT_FALSE(ref);
    // The stranger was destroyed, not listed, and no template was ever released in this test.
    EXPECT_TRUE(Pool().CategoryList.empty());
}

TEST_F(PoolTest, ASecondPoolDestroysItself) {
    auto& second = s.world.rt.CreateSceneObject("Pool2").AddComponent<VyrPoolingGameManager>();
    const Ref<SceneObject> secondObject(second.GetSceneObject());
    // Instance keeps pointing to the first pool from the moment the second is added, not just
    // after the second has gone.
    EXPECT_EQ(VyrPoolingGameManager::Instance.Get(), s.pool.Get());
    s.world.Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(VyrPoolingGameManager::Instance.Get(), s.pool.Get());
}

TEST_F(PoolTest, AskingAnEmptyListIsRefused) {
    EXPECT_FALSE(Pool()._Get(tpl->GetInstanceId())) << "no list yet";
    SceneObject& x = Pool().GenerateObject(tpl, nullptr);
    Pool().DestroyObject(x);
    // Takes the only entry, but the emptied list stays in CategoryList. That is why the next call
    // throws, while the first one, with no list at all, just returned an empty result.
    ASSERT_TRUE(Pool()._Get(tpl->GetInstanceId()));
    EXPECT_THROW(Pool()._Get(tpl->GetInstanceId()), engine::ArgumentError);
}

}  // namespace
