#pragma once
// Runs a component's lifecycle hooks at their callback boundary: whatever a hook throws is reported through the
// host and the caller goes on. Also keeps the component's lifecycle flags, so a hook never runs out of turn.

namespace engine {

class Component;

class Lifecycle {
public:
    // Creation step (once) and enable, for a component whose scene object is active in the hierarchy.
    static void Activate(Component& c);
    // Disable and stop its routines, for a component whose scene object stops being active.
    static void Deactivate(Component& c);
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
};

}  // namespace engine
