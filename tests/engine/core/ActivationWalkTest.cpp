// Switching a subtree on or off while its hooks reshape the scene: the walk must run every hook that is due
// exactly once, leave every object's state right and never touch what a hook destroyed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// A probe that also knows whether it was last told enabled or disabled.
class StateProbe : public ProbeComponent {
  public:
    using ProbeComponent::ProbeComponent;
    // False until the first OnEnable, which suits a probe added to an inactive object.
    bool told = false;

  protected:
    // The flag changes before the base hook runs, because the base hook is where a reaction fires.
    // If the reaction switches the root off again, OnDisable runs nested inside this call and sets
    // told to false; setting the flag afterwards would overwrite that with a stale true.
    void OnEnable() override {
        told = true;
        ProbeComponent::OnEnable();
    }
    void OnDisable() override {
        told = false;
        ProbeComponent::OnDisable();
    }
};

// Yields each frame without ever returning, so it leaves the runtime's count only when something
// stops it.
engine::Routine Forever() {
    for (;;)
        co_await engine::NextFrame{};
}

// Every live object's state agrees with its ancestors' flags, and every probe was told what it is now.
void ExpectConsistent(TestWorld& world, const std::string& label) {
    std::size_t reachable = 0;
    std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
        ++reachable;
        const SceneObject& o = t.GetSceneObject();
        bool chain = true;
        // The expected state is worked out afresh from t itself up to its root: with root off and
        // a1 on, a1 gives false.
        for (const engine::Transform* up = &t; up; up = up->GetParent())
            chain = chain && up->GetSceneObject().IsActiveSelf();
        EXPECT_EQ(o.IsActiveInHierarchy(), chain) << label << ": " << o.GetName();
        for (const StateProbe* p : o.GetComponents<StateProbe>())
            EXPECT_EQ(p->told, p->IsActiveAndEnabled()) << label << ": a probe on " << o.GetName();
        for (int i = 0; i < t.ChildCount(); ++i)
            walk(*t.GetChild(i));
    };
    for (const SceneObject* root : world.rt.Roots())
        walk(root->GetTransform());
    // The walk starts at the roots, so an object cut loose from the tree, or one still counted
    // after its destruction, makes the two numbers differ.
    EXPECT_EQ(reachable, world.rt.SceneObjectCount()) << label;
}

// root
//   a        probe "a" (reacts)
//     a1     probe "a1"
//   b        probe "b"
//     b1     probe "b1"
// out        probe "out" (an active root)
// off        probe "off" (an inactive root)
struct Scene {
    Journal journal;
    TestWorld world;
    SceneObject* root;
    SceneObject *a, *a1, *b, *b1, *out, *off;

    // Siblings are walked in the order they are made here, which puts b and b1 after a and a1. off
    // is switched off after it got its probe, so that probe has already been enabled once. The
    // frame gets the first-frame steps out of the way and the clear drops the setup entries.
    Scene() {
        root = &Make("root", nullptr);
        a = &Make("a", root);
        a1 = &Make("a1", a);
        b = &Make("b", root);
        b1 = &Make("b1", b);
        out = &Make("out", nullptr);
        off = &Make("off", nullptr);
        off->SetActive(false);
        world.Frames(1);
        journal.clear();
    }
    // The probe carries its object's name, which is how a journal entry such as a1.OnEnable points
    // to its object; a null parent makes a root.
    SceneObject& Make(const std::string& name, SceneObject* parent) {
        SceneObject& o = world.rt.CreateSceneObject(name, parent ? &parent->GetTransform() : nullptr);
        o.AddComponent<StateProbe>(journal, name);
        return o;
    }
    StateProbe& Probe(SceneObject& o) { return *o.GetComponent<StateProbe>(); }
};

// One way to reshape the scene from inside a hook of a's probe, with the full, ordered journal
// expected of SetActive on root in each direction.
struct Reaction {
    const char* name;
    std::function<void(Scene&, bool active)> react;
    Journal whenDeactivating;
    // Switching the root back during a's OnEnable undoes just the two probes enabled so far, root
    // and a; a1, b and b1 get no entry in either direction.
    Journal whenActivating;
};

TEST(ActivationWalkTest, HooksThatReshapeTheSceneMidWalk) {
    // The order follows from how far the walk has come when a reacts. Take the first case:
    // deactivating, b has not been visited, so DestroyNow itself gives b and b1 their OnDisable
    // and destroy steps, and the walk then goes on to a1. Activating, b and b1 were not enabled
    // yet, so they get a destroy step without an OnDisable.
    const std::vector<Reaction> reactions = {
        {"destroys a later object",
         [](Scene& s, bool) { s.b->DestroyNow(); },
         {"root.OnDisable", "a.OnDisable", "b.OnDisable", "b.OnDestroyStep", "b1.OnDisable",
          "b1.OnDestroyStep", "a1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "b.OnDestroyStep", "b1.OnDestroyStep", "a1.OnEnable"}},
        {"destroys a later component",
         [](Scene& s, bool) { s.b->DestroyComponentNow(s.Probe(*s.b)); },
         {"root.OnDisable", "a.OnDisable", "b.OnDisable", "b.OnDestroyStep", "a1.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "b.OnDestroyStep", "a1.OnEnable", "b1.OnEnable"}},
        {"destroys its own object",
         [](Scene& s, bool) { s.a->DestroyNow(); },
         {"root.OnDisable", "a.OnDisable", "a.OnDestroyStep", "a1.OnDisable", "a1.OnDestroyStep",
          "b.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "a.OnDisable", "a.OnDestroyStep", "a1.OnDestroyStep", "b.OnEnable",
          "b1.OnEnable"}},
        {"destroys the root",
         [](Scene& s, bool) { s.root->DestroyNow(); },
         {"root.OnDisable", "a.OnDisable", "root.OnDestroyStep", "a.OnDestroyStep", "a1.OnDisable",
          "a1.OnDestroyStep", "b.OnDisable", "b.OnDestroyStep", "b1.OnDisable", "b1.OnDestroyStep"},
         {"root.OnEnable", "a.OnEnable", "root.OnDisable", "root.OnDestroyStep", "a.OnDisable",
          "a.OnDestroyStep", "a1.OnDestroyStep", "b.OnDestroyStep", "b1.OnDestroyStep"}},
        {"moves a later object under an active root",
         [](Scene& s, bool) { s.b->GetTransform().SetParent(&s.out->GetTransform()); },
         {"root.OnDisable", "a.OnDisable", "a1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "a1.OnEnable", "b.OnEnable", "b1.OnEnable"}},
        {"moves a later object under an inactive root",
         [](Scene& s, bool) { s.b->GetTransform().SetParent(&s.off->GetTransform()); },
         {"root.OnDisable", "a.OnDisable", "a1.OnDisable", "b.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "a1.OnEnable"}},
        {"moves an outside object in",
         [](Scene& s, bool) { s.out->GetTransform().SetParent(&s.a1->GetTransform()); },
         {"root.OnDisable", "a.OnDisable", "out.OnDisable", "a1.OnDisable", "b.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "a1.OnEnable", "b.OnEnable", "b1.OnEnable"}},
        {"switches the root back",
         [](Scene& s, bool active) { s.root->SetActive(!active); },
         {"root.OnDisable", "a.OnDisable", "root.OnEnable", "a.OnEnable"},
         {"root.OnEnable", "a.OnEnable", "root.OnDisable", "a.OnDisable"}},
        {"switches a later object itself",
         [](Scene& s, bool) { s.b->SetActive(!s.b->IsActiveSelf()); },
         {"root.OnDisable", "a.OnDisable", "a1.OnDisable", "b.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "a1.OnEnable"}},
        {"adds a component to a later object",
         [](Scene& s, bool) { s.b1->AddComponent<StateProbe>(s.journal, "late"); },
         {"root.OnDisable", "a.OnDisable", "a1.OnDisable", "b.OnDisable", "b1.OnDisable"},
         {"root.OnEnable", "a.OnEnable", "late.OnCreate", "late.OnEnable", "a1.OnEnable", "b.OnEnable",
          "b1.OnEnable"}},
        // A frame run from a hook must not free what the walk is about to look at.
        {"destroys a later object and runs a frame",
         [](Scene& s, bool) {
             // The frame runs while SetActive on root is still on the stack. Deactivating, out is
             // the one object to step, because root, a and a1 already count as inactive although
             // a1's OnDisable is still to come.
             s.b->DestroyNow();
             s.world.Frames(1);
         },
         {"root.OnDisable", "a.OnDisable", "b.OnDisable", "b.OnDestroyStep", "b1.OnDisable",
          "b1.OnDestroyStep", "out.OnFrame", "a1.OnDisable"},
         // The frame already counts a1 as active; its enable step comes when the walk gets to it.
         {"root.OnEnable", "a.OnEnable", "b.OnDestroyStep", "b1.OnDestroyStep", "root.OnFrame", "a.OnFrame",
          "a1.OnFrame", "out.OnFrame", "a1.OnEnable"}},
    };
    for (const Reaction& r : reactions) {
        for (bool active : {false, true}) {
            const std::string label = std::string(r.name) + (active ? " (activating)" : " (deactivating)");
            // A new scene for each direction, since a reaction may destroy or move the objects for
            // good.
            Scene s;
            if (active) {
                // The root has to be off before it can be activated. This happens before the
                // reaction is installed, and the entries it causes are dropped.
                s.root->SetActive(false);
                s.journal.clear();
            }
            StateProbe& a = s.Probe(*s.a);
            const std::string hook = active ? "OnEnable" : "OnDisable";
            // Only the hook of the direction under test reacts, so an opposite hook that the
            // reaction itself causes, as when the root is switched back, does not react again.
            a.on[hook] = [&s, &a, &r, hook, active] {
                a.on.erase(hook);
                r.react(s, active);
            };
            s.root->SetActive(active);
            EXPECT_THAT(s.journal, ElementsAreArray(active ? r.whenActivating : r.whenDeactivating)) << label;
            ExpectConsistent(s.world, label);
            s.world.Frames(2);
            ExpectConsistent(s.world, label + ", frames later");
            EXPECT_THAT(s.world.Errors(), IsEmpty()) << label;
        }
    }
}

// Deactivation stops exactly the routines still running on a component, however the earlier ones ended.
TEST(ActivationWalkTest, DeactivationStopsTheRoutinesStillRunning) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, StateProbe&)> before;
    };
    const std::vector<Case> cases = {
        {"none before", [](TestWorld&, StateProbe&) {}},
        {"one stopped by its handle",
         [](TestWorld&, StateProbe& p) { p.StopRoutine(p.StartRoutine(Forever())); }},
        {"one that ended by itself",
         [](TestWorld& w, StateProbe& p) {
             // This routine waits for one frame and returns, and the two frames give it time to
             // end. The lambda captures nothing, so the routine does not depend on the temporary
             // lambda it came from.
             p.StartRoutine([]() -> engine::Routine { co_await engine::NextFrame{}; }());
             w.Frames(2);
         }},
        {"all stopped, then the object switched off and on",
         [](TestWorld&, StateProbe& p) {
             p.StartRoutine(Forever());
             p.StopAllRoutines();
             p.GetSceneObject().SetActive(false);
             p.GetSceneObject().SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        Journal journal;
        TestWorld world;
        auto& parent = world.rt.CreateSceneObject("parent");
        auto& owner = world.rt.CreateSceneObject("owner", &parent.GetTransform()).AddComponent<StateProbe>();
        auto& other = world.rt.CreateSceneObject("other").AddComponent<StateProbe>();
        // A routine outside the subtree that must survive both deactivations.
        other.StartRoutine(Forever());
        c.before(world, owner);
        // One started now, one started by an enable step of the walk that switches the object back on.
        owner.StartRoutine(Forever());
        // Stops the routine started just above. The reaction is installed after this, so the one
        // started by OnEnable belongs to the new activation.
        parent.SetActive(false);
        owner.on["OnEnable"] = [&owner] { owner.StartRoutine(Forever()); };
        parent.SetActive(true);
        world.Frames(1);
        // One routine of other plus the one started in OnEnable; a third would mean the routine
        // from before the deactivation survived.
        EXPECT_EQ(world.rt.Routines().Count(), 2u) << c.name;
        parent.SetActive(false);
        world.Frames(1);
        EXPECT_EQ(world.rt.Routines().Count(), 1u) << c.name << ": only the other object's routine is left";
        EXPECT_THAT(world.Errors(), IsEmpty()) << c.name;
    }
}

}  // namespace
