#include "engine/core/Lifecycle.h"

#include <exception>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
template <class F>
void Guarded(Component& c, F&& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        c.GetHost().ReportError(e);
    } catch (...) {
        // Whatever a hook throws stays at its boundary; a non-standard value must not end the process.
        c.GetHost().ReportError("Error: an unknown error was thrown");
    }
}
}  // namespace

void Lifecycle::StopRoutines(Component& c) {
    if (c.routineCount_ > 0)
        c.GetHost().StopAllRoutines(c);
}

void Lifecycle::Activate(Component& c) {
    if (c.destroyed_)
        return;
    if (!c.created_) {
        c.created_ = true;
        Guarded(c, [&] { c.OnCreate(); });
    }
    // The creation step may have disabled, deactivated or destroyed it.
    if (c.IsAlive() && c.enabled_ && !c.enableNotified_ && c.GetSceneObject().IsActiveInHierarchy())
        Enable(c);
}

inline void Lifecycle::ListForFrames(Component& c) {
    if (!c.frameListed_ && !c.noFrameStep_) {
        c.frameListed_ = true;
        c.GetHost().FrameStepDue(c);
    }
}

inline void Lifecycle::Enable(Component& c) {
    c.enableNotified_ = true;
    if (!c.firstFrameDone_) {
        c.GetHost().ComponentEnabled(c);
    } else {
        ListForFrames(c);
    }
    if (!c.noEnableStep_)
        Guarded(c, [&] { c.OnEnable(); });
}

inline void Lifecycle::Disable(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        if (!c.noDisableStep_)
            Guarded(c, [&] { c.OnDisable(); });
    }
    StopRoutines(c);
}

void Lifecycle::Deactivate(Component& c) {
    Disable(c);
}

namespace {
// Most scene objects have no more components than this.
constexpr std::size_t kFewComponents = 16;
}  // namespace

inline bool Lifecycle::Inert(const Component& c) {
    return c.created_ && c.firstFrameDone_ && c.noFrameStep_ && c.noEnableStep_ && c.noDisableStep_ &&
           !c.destroyed_ && c.routineCount_ == 0;
}

void Lifecycle::Switch(const std::vector<SceneObject*>& order, std::size_t from, std::size_t end,
                       bool active) {
    for (std::size_t i = from; i < end; ++i) {
        SceneObject& o = *order[i];
        if (o.inert_ || !o.IsAlive() || o.IsActiveInHierarchy() != active)
            continue;
        // Its components as they are now (hooks may add or destroy some), on the stack unless there are many.
        // The transform, always the first, has no steps: the walk skips it, which is a good share of a
        // user interface's components.
        const auto& owned = o.Components();
        const std::size_t first = !owned.empty() && owned.front().get() == &o.GetTransform() ? 1 : 0;
        const std::size_t count = owned.size() - first;
        bool anyDue = false;
        for (std::size_t k = 0; k < count && !anyDue; ++k)
            anyDue = !Inert(*owned[first + k]);
        if (!anyDue) {
            o.inert_ = true;
            continue;
        }
        Component* few[kFewComponents];
        std::unique_ptr<Component*[]> many;
        Component** components = few;
        if (count > kFewComponents) {
            many = std::make_unique<Component*[]>(count);
            components = many.get();
        }
        for (std::size_t k = 0; k < count; ++k)
            components[k] = owned[first + k].get();
        // Activate and Deactivate in line: this runs for every component of a subtree that is switched.
        for (std::size_t k = 0; k < count; ++k) {
            Component& c = *components[k];
            if (Inert(c) || !c.IsAlive() || o.IsActiveInHierarchy() != active)
                continue;
            if (!active) {
                Disable(c);
            } else if (!c.created_ || c.destroyed_) {
                Activate(c);
            } else if (c.enabled_ && !c.enableNotified_) {
                Enable(c);
            }
        }
    }
}

void Lifecycle::RoutineStarted(Component& c) {
    c.GetSceneObject().inert_ = false;
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || c.destroyed_)
        return;
    c.enabled_ = enabled;
    if (!c.GetSceneObject().IsActiveInHierarchy())
        return;
    if (enabled) {
        Activate(c);
    } else if (c.enableNotified_) {
        c.enableNotified_ = false;
        if (!c.noDisableStep_)
            Guarded(c, [&] { c.OnDisable(); });
    }
}

bool Lifecycle::RunFirstFrame(Component& c) {
    if (c.firstFrameDone_)
        return true;
    if (!c.IsAlive() || !c.IsActiveAndEnabled())
        return false;
    c.firstFrameDone_ = true;
    Guarded(c, [&] { c.OnFirstFrame(); });
    if (c.IsAlive() && c.IsActiveAndEnabled())
        ListForFrames(c);
    return true;
}

bool Lifecycle::FirstFrameDone(const Component& c) {
    return c.firstFrameDone_;
}

bool Lifecycle::RunListedFrame(Component& c) {
    if (c.noFrameStep_ || !c.firstFrameDone_ || !c.IsAlive() || !c.IsActiveAndEnabled()) {
        c.frameListed_ = false;
        return false;
    }
    Guarded(c, [&] { c.OnFrame(); });
    // The memory of a component destroyed by its own step lives until the end of the frame.
    if (c.noFrameStep_) {
        c.frameListed_ = false;
        return false;
    }
    return true;
}

void Lifecycle::Destroy(Component& c) {
    if (c.destroyed_)
        return;
    c.destroyed_ = true;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        if (!c.noDisableStep_)
            Guarded(c, [&] { c.OnDisable(); });
    }
    StopRoutines(c);
    if (c.created_)
        Guarded(c, [&] { c.OnDestroyStep(); });
}

void Lifecycle::Pause(Component& c, bool paused) {
    if (c.IsAlive() && c.created_ && c.IsActiveAndEnabled())
        Guarded(c, [&] { c.OnPause(paused); });
}

void Lifecycle::Focus(Component& c, bool focused) {
    if (c.IsAlive() && c.created_ && c.IsActiveAndEnabled())
        Guarded(c, [&] { c.OnFocus(focused); });
}

bool Lifecycle::IsCreated(const Component& c) {
    return c.created_;
}

bool Lifecycle::IsDestroyed(const Component& c) {
    return c.destroyed_;
}

}  // namespace engine
