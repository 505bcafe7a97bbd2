#pragma once
// Runs a component's lifecycle hooks at their callback boundary: whatever a hook throws is reported through
// the host and the caller goes on. Also keeps the component's lifecycle flags, so a hook never runs out of
// turn.

#include <cstddef>
#include <vector>

namespace engine {

class Component;
class SceneObject;

class Lifecycle {
  public:
    // Creation step (once) and enable, for a component whose scene object is active in the hierarchy.
    static void Activate(Component& c);
    // Disable and stop its routines, for a component whose scene object stops being active.
    static void Deactivate(Component& c);
    // The hooks of an activation walk: for each object of order[from, end) that is alive and still in the
    // state the walk brought it to, Activate (or Deactivate) each component it has when its turn comes, while
    // both stay so. Hooks may append to `order` (a nested walk), so it is read by index.
    static void Switch(const std::vector<SceneObject*>& order, std::size_t from, std::size_t end,
                       bool active);
    static void SetEnabled(Component& c, bool enabled);
    // A routine now runs on the component: walks must visit its object again (to stop it on deactivation).
    static void RoutineStarted(Component& c);
    // The first-frame step, when it is due; false when the component is not (yet) active and enabled.
    static bool RunFirstFrame(Component& c);
    static bool FirstFrameDone(const Component& c);
    // The every-frame step of a component on the runtime's frame list, when it is due. False when it no
    // longer belongs there (gone, inactive, disabled, or without a frame step of its own): the runtime drops
    // it, and enabling it again lists it again.
    static bool RunListedFrame(Component& c);
    // Disable, stop routines, destroy step; afterwards the component tests absent.
    static void Destroy(Component& c);
    static void Pause(Component& c, bool paused);
    static void Focus(Component& c, bool focused);
    static bool IsCreated(const Component& c);
    // True from the start of its destroy step on (a Ref to it still tests alive until the step is over).
    static bool IsDestroyed(const Component& c);

  private:
    // Asks the host to stop the component's routines, when the scheduler counts any.
    static void StopRoutines(Component& c);
    // The enable step of a created component that is alive, enabled, not yet enabled and on an active object.
    static void Enable(Component& c);
    // Deactivate's body.
    static void Disable(Component& c);
    // Nothing for an activation walk to do: created, past its first frame, with no enable, disable or frame
    // step of its own and no routines. Its enable flag is left as it is, which nothing can observe: every
    // reader of the flag runs a hook that such a component does not have, and starting a routine, which ends
    // the state, needs an active object.
    static bool Inert(const Component& c);
    // Asks the host to list the component for every-frame steps, once, unless it is known to have none.
    static void ListForFrames(Component& c);
};

}  // namespace engine
