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
    if (c.routineCount_ > 0) c.GetHost().StopAllRoutines(c);
}

void Lifecycle::Activate(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        c.created_ = true;
        Guarded(c, [&] { c.OnCreate(); });
    }
    // The creation step may have disabled, deactivated or destroyed it.
    if (c.IsAlive() && c.enabled_ && !c.enableNotified_ && c.GetSceneObject().IsActiveInHierarchy()) {
        c.enableNotified_ = true;
        if (!c.firstFrameDone_) c.GetHost().ComponentEnabled(c);
        Guarded(c, [&] { c.OnEnable(); });
    }
}

void Lifecycle::Deactivate(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        Guarded(c, [&] { c.OnDisable(); });
    }
    StopRoutines(c);
}

void Lifecycle::Switch(const std::vector<Component*>& list, std::size_t from, const SceneObject& object,
                       bool active) {
    const std::size_t end = list.size();
    for (std::size_t i = from; i < end; ++i) {
        Component& c = *list[i];
        if (!c.IsAlive() || object.IsActiveInHierarchy() != active) continue;
        if (active) {
            Activate(c);
        } else {
            Deactivate(c);
        }
    }
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled || c.destroyed_) return;
    c.enabled_ = enabled;
    if (!c.GetSceneObject().IsActiveInHierarchy()) return;
    if (enabled) {
        Activate(c);
    } else if (c.enableNotified_) {
        c.enableNotified_ = false;
        Guarded(c, [&] { c.OnDisable(); });
    }
}

bool Lifecycle::RunFirstFrame(Component& c) {
    if (c.firstFrameDone_) return true;
    if (!c.IsAlive() || !c.IsActiveAndEnabled()) return false;
    c.firstFrameDone_ = true;
    Guarded(c, [&] { c.OnFirstFrame(); });
    return true;
}

bool Lifecycle::FirstFrameDone(const Component& c) { return c.firstFrameDone_; }

void Lifecycle::RunFrame(Component& c) {
    if (c.firstFrameDone_ && c.IsAlive() && c.IsActiveAndEnabled()) Guarded(c, [&] { c.OnFrame(); });
}

void Lifecycle::Destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        Guarded(c, [&] { c.OnDisable(); });
    }
    StopRoutines(c);
    if (c.created_) Guarded(c, [&] { c.OnDestroyStep(); });
}

void Lifecycle::Pause(Component& c, bool paused) {
    if (c.IsAlive() && c.created_ && c.IsActiveAndEnabled()) Guarded(c, [&] { c.OnPause(paused); });
}

void Lifecycle::Focus(Component& c, bool focused) {
    if (c.IsAlive() && c.created_ && c.IsActiveAndEnabled()) Guarded(c, [&] { c.OnFocus(focused); });
}

bool Lifecycle::IsCreated(const Component& c) { return c.created_; }

bool Lifecycle::IsDestroyed(const Component& c) {
    return c.destroyed_;
}

}  // namespace engine
