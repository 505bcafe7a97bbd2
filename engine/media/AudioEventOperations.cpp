/*
 * Registers the play and stop operations under their names, each resolving the target's
 * AudioSource when it is called and ignoring the string argument.
 */
#include "engine/media/AudioEventOperations.h"

#include <string>

#include "engine/core/Error.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/EventList.h"

namespace engine {

namespace {
// Turns a missing component into an error naming the object's path and the operation, so the
// callers can use the reference unchecked.
AudioSource& SourceOf(SceneObject& target, const char* operation) {
    auto* source = target.GetComponent<AudioSource>();
    if (!source) {
        throw NullReferenceError("'" + target.GetPath() +
                                 "' has no engine.AudioSource for the event operation '" + operation + "'");
    }
    return *source;
}
}  // namespace

void AudioEventOperations::Register() {
    EventList::RegisterOperation(
        kPlay, [](SceneObject& target, const std::string&) { SourceOf(target, kPlay).Play(); });
    EventList::RegisterOperation(
        kStop, [](SceneObject& target, const std::string&) { SourceOf(target, kStop).Stop(); });
}

}  // namespace engine
