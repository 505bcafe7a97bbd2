#pragma once
// Runs a component's lifecycle hooks at their callback boundary: whatever a hook throws is reported through the
// host and the caller goes on. Also keeps the component's lifecycle flags, so a hook never runs out of turn.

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
    // Activate (or Deactivate) each of list[from, end): the components `object` had when an activation walk
    // reached it. Each runs only while it is alive and `object` is still in the state the walk brings it to.
    // Hooks may append to `list` (a nested walk), so it is read by index.
    static void Switch(const std::vector<Component*>& list, std::size_t from, const SceneObject& object,
                       bool active);
    static void SetEnabled(Component& c, bool enabled);
    // The first-frame step, when it is due; false when the component is not (yet) active and enabled.
    static bool RunFirstFrame(Component& c);
    static bool FirstFrameDone(const Component& c);
    static void RunFrame(Component& c);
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
};

}  // namespace engine
