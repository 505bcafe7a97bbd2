/*
 * Ties a playback backend to a runtime: construction goes through SetBackend to take the installed
 * default, and the static lookups lead from a runtime or a component to its service.
 */
#include "engine/media/MediaSystem.h"

#include "engine/core/BackendSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/runtime/Runtime.h"

namespace engine {

MediaSystem::MediaSystem(Runtime& runtime) : runtime_(runtime) {
    SetBackend(nullptr);
}

MediaSystem& MediaSystem::Of(Runtime& runtime) {
    return runtime.GetService<MediaSystem>();
}

MediaSystem& MediaSystem::For(const Component& component) {
    auto* runtime = dynamic_cast<Runtime*>(&component.GetHost());
    if (!runtime)
        throw NullReferenceError("the component's host is not a runtime, so it has no media service");
    return Of(*runtime);
}

void MediaSystem::SetBackend(std::unique_ptr<MediaBackend> backend) {
    // The replacement is obtained before the assignment destroys the old backend, so an exception
    // here leaves the old one in place.
    backend_ =
        backend ? std::move(backend) : BackendSlot<MediaPlayback>::Require("nothing can play").make(runtime_);
}

}  // namespace engine
