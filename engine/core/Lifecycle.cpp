#include "engine/core/Lifecycle.h"

#include <exception>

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

inline void Lifecycle::Enable(Component& c) {
    c.enableNotified_ = true;
    if (!c.firstFrameDone_)
        c.GetHost().ComponentEnabled(c);
    Guarded(c, [&] { c.OnEnable(); });
}

inline void Lifecycle::Disable(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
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

void Lifecycle::Switch(const std::vector<SceneObject*>& order, std::size_t from, std::size_t end,
                       bool active) {
    for (std::size_t i = from; i < end; ++i) {
        const SceneObject& o = *order[i];
        if (!o.IsAlive() || o.IsActiveInHierarchy() != active)
            continue;
        // Its components as they are now (hooks may add or destroy some), on the stack unless there are many.
        const auto& owned = o.Components();
        const std::size_t count = owned.size();
        Component* few[kFewComponents];
        std::vector<Component*> many;
        Component** components = few;
        if (count > kFewComponents) {
            many.resize(count);
            components = many.data();
        }
        for (std::size_t k = 0; k < count; ++k)
            components[k] = owned[k].get();
        // Activate and Deactivate in line: this runs for every component of a subtree that is switched.
        for (std::size_t k = 0; k < count; ++k) {
            Component& c = *components[k];
            if (!c.IsAlive() || o.IsActiveInHierarchy() != active)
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
    return true;
}

bool Lifecycle::FirstFrameDone(const Component& c) {
    return c.firstFrameDone_;
}

void Lifecycle::RunFrame(Component& c) {
    if (c.firstFrameDone_ && c.IsAlive() && c.IsActiveAndEnabled())
        Guarded(c, [&] { c.OnFrame(); });
}

void Lifecycle::Destroy(Component& c) {
    if (c.destroyed_)
        return;
    c.destroyed_ = true;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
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
